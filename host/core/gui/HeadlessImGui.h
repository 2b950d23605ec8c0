#pragma once
// Dear ImGui without a renderer or a platform: a context that can run frames
// on its own, and typed text as the library takes it.

#include <string_view>

#include <imgui.h>

namespace host {

// A new context, made current: the font atlas built (one for the process,
// shared by every context made here), the display size set, keyboard
// navigation on, and keys taken by the library's own key numbers (a
// platform back end replaces that map with its own).
ImGuiContext* CreateHeadlessContext(ImVec2 displaySize);

// Queues text typed from outside as characters for the next frame. Every
// byte that does not start a whole, well-formed UTF-8 character becomes one
// U+FFFD: the library's own UTF-8 reader (1.76) never gets past such a byte.
void AddTypedText(ImGuiIO& io, std::string_view utf8);

}  // namespace host
