#include "GuiRecovery.h"

#ifndef IMGUI_DEFINE_MATH_OPERATORS
#define IMGUI_DEFINE_MATH_OPERATORS
#endif
#include <imgui.h>
#include <imgui_internal.h>

namespace host {

namespace {

// The stacks were renamed and moved between the releases we build against:
// 1.76 keeps groups per window and calls the colour and style stacks
// ColorModifiers and StyleModifiers; 1.86 keeps groups in the context and
// calls them ColorStack and StyleVarStack. Both record the sizes each Begin
// saw, and End checks them.
#if IMGUI_VERSION_NUM >= 18600
int GroupStackSize(const ImGuiContext& g) { return g.GroupStack.Size; }
int ColorStackSize(const ImGuiContext& g) { return g.ColorStack.Size; }
int StyleVarStackSize(const ImGuiContext& g) { return g.StyleVarStack.Size; }

GuiStackDepth DepthAtBegin(ImGuiWindow* window)
{
    // The window being ended is the top of the window stack.
    const ImGuiStackSizes& sizes = GImGui->CurrentWindowStack.back().StackSizesOnBegin;
    GuiStackDepth depth;
    depth.window = window;
    depth.ids = sizes.SizeOfIDStack;
    depth.groups = sizes.SizeOfGroupStack;
    depth.colors = sizes.SizeOfColorStack;
    depth.styleVars = sizes.SizeOfStyleVarStack;
    depth.fonts = sizes.SizeOfFontStack;
    return depth;
}
#else
int GroupStackSize(const ImGuiContext& g) { return g.CurrentWindow ? g.CurrentWindow->DC.GroupStack.Size : 0; }
int ColorStackSize(const ImGuiContext& g) { return g.ColorModifiers.Size; }
int StyleVarStackSize(const ImGuiContext& g) { return g.StyleModifiers.Size; }

GuiStackDepth DepthAtBegin(ImGuiWindow* window)
{
    // In order: ids, groups, popups, colours, style variables, fonts.
    const short* sizes = window->DC.StackSizesBackup;
    GuiStackDepth depth;
    depth.window = window;
    depth.ids = sizes[0];
    depth.groups = sizes[1];
    depth.colors = sizes[3];
    depth.styleVars = sizes[4];
    depth.fonts = sizes[5];
    return depth;
}
#endif

// Pops the current window's stacks and the shared ones back to depth.
void PopStacksTo(const GuiStackDepth& depth)
{
    ImGuiContext& g = *GImGui;
    while (GroupStackSize(g) > depth.groups) ImGui::EndGroup();
    if (ColorStackSize(g) > depth.colors) ImGui::PopStyleColor(ColorStackSize(g) - depth.colors);
    if (StyleVarStackSize(g) > depth.styleVars) ImGui::PopStyleVar(StyleVarStackSize(g) - depth.styleVars);
    while (g.FontStack.Size > depth.fonts) ImGui::PopFont();
    while (g.CurrentWindow->IDStack.Size > depth.ids) ImGui::PopID();
}

}  // namespace

GuiStackDepth CurrentGuiStackDepth()
{
    const ImGuiContext& g = *GImGui;
    GuiStackDepth depth;
    depth.window = g.CurrentWindow;
    depth.ids = g.CurrentWindow->IDStack.Size;
    depth.groups = GroupStackSize(g);
    depth.colors = ColorStackSize(g);
    depth.styleVars = StyleVarStackSize(g);
    depth.fonts = g.FontStack.Size;
    return depth;
}

void RestoreGuiStackDepth(const GuiStackDepth& depth)
{
    ImGuiContext& g = *GImGui;
    // The window stack always holds the frame's implicit window at the bottom.
    while (g.CurrentWindow != depth.window && g.CurrentWindowStack.Size > 1) {
        PopStacksTo(DepthAtBegin(g.CurrentWindow));
        const ImGuiWindowFlags flags = g.CurrentWindow->Flags;
        if (flags & ImGuiWindowFlags_Popup)
            ImGui::EndPopup();
        else if (flags & ImGuiWindowFlags_ChildWindow)
            ImGui::EndChild();
        else
            ImGui::End();
    }
    PopStacksTo(depth);
}

}  // namespace host
