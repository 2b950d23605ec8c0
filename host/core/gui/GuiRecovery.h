#pragma once
// Closing what a module's drawing left open when it threw: the windows,
// popups, child windows, tables and tab bars it began, and the ids, groups,
// item flags, disabled blocks, focus scopes, colours, style variables and
// fonts it pushed. Without this the host's own End() calls
// would meet a stack that does not match and Dear ImGui would stop the
// program.

#include <imgui.h>

struct ImGuiWindow;

namespace host {

// The depth of Dear ImGui's stacks at one moment of a frame.
struct GuiStackDepth {
    ImGuiWindow* window = nullptr;
    int ids = 0;  // of that window
    int groups = 0;
    int itemFlags = 0;
    int disabled = 0;
    int focusScopes = 0;
    int colors = 0;
    int styleVars = 0;
    int fonts = 0;
    void* table = nullptr;
    void* tabBar = nullptr;
    int tabBars = 0;
};

// Taken right before the host calls a module's drawing.
GuiStackDepth CurrentGuiStackDepth();
// Ends every window begun since depth was taken and pops every stack back to
// it. Call on the host's context.
void RestoreGuiStackDepth(const GuiStackDepth& depth);

}  // namespace host
