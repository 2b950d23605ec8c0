#include "GuiRecovery.h"

#ifndef IMGUI_DEFINE_MATH_OPERATORS
#define IMGUI_DEFINE_MATH_OPERATORS
#endif
#include <imgui.h>
#include <imgui_internal.h>

namespace host {

namespace {

// The stacks were renamed and moved between the releases we build against:
// 1.76 keeps groups and item flags per window, calls the colour and style
// stacks ColorModifiers and StyleModifiers, and has no disabled blocks,
// focus scope stack or tables; 1.86 keeps them all in the context. Both
// record the sizes each Begin saw, and End checks them.
#if IMGUI_VERSION_NUM >= 18600
int GroupStackSize(const ImGuiContext& g) { return g.GroupStack.Size; }
int ItemFlagsStackSize(const ImGuiContext& g) { return g.ItemFlagsStack.Size; }
int DisabledDepth(const ImGuiContext& g) { return g.DisabledStackSize; }
int FocusScopeDepth(const ImGuiContext& g) { return g.FocusScopeStack.Size; }
int ColorStackSize(const ImGuiContext& g) { return g.ColorStack.Size; }
int StyleVarStackSize(const ImGuiContext& g) { return g.StyleVarStack.Size; }
void* CurrentTable(const ImGuiContext& g) { return g.CurrentTable; }

GuiStackDepth DepthAtBegin(ImGuiWindow* window)
{
    // The window being ended is the top of the window stack.
    const ImGuiStackSizes& sizes = GImGui->CurrentWindowStack.back().StackSizesOnBegin;
    GuiStackDepth depth;
    depth.window = window;
    depth.ids = sizes.SizeOfIDStack;
    depth.groups = sizes.SizeOfGroupStack;
    depth.itemFlags = sizes.SizeOfItemFlagsStack;
    depth.disabled = sizes.SizeOfDisabledStack;
    depth.focusScopes = sizes.SizeOfFocusScopeStack;
    depth.colors = sizes.SizeOfColorStack;
    depth.styleVars = sizes.SizeOfStyleVarStack;
    depth.fonts = sizes.SizeOfFontStack;
    return depth;
}

// Ends the innermost table while it was begun in the current window.
bool EndTableOfCurrentWindow(const GuiStackDepth& depth)
{
    ImGuiContext& g = *GImGui;
    ImGuiTable* table = g.CurrentTable;
    if (!table || table == depth.table || table->InnerWindow != g.CurrentWindow)
        return false;
    // The table's id must be on top of the window's ids, as EndTable checks.
    const ImGuiID tableId = table->ID + table->InstanceCurrent;
    while (g.CurrentWindow->IDStack.Size > 1 && g.CurrentWindow->IDStack.back() != tableId) ImGui::PopID();
    ImGui::EndTable();
    return true;
}
#else
int GroupStackSize(const ImGuiContext& g) { return g.CurrentWindow ? g.CurrentWindow->DC.GroupStack.Size : 0; }
int ItemFlagsStackSize(const ImGuiContext& g) { return g.CurrentWindow ? g.CurrentWindow->DC.ItemFlagsStack.Size : 0; }
int DisabledDepth(const ImGuiContext&) { return 0; }
int FocusScopeDepth(const ImGuiContext&) { return 0; }
int ColorStackSize(const ImGuiContext& g) { return g.ColorModifiers.Size; }
int StyleVarStackSize(const ImGuiContext& g) { return g.StyleModifiers.Size; }
void* CurrentTable(const ImGuiContext&) { return nullptr; }

GuiStackDepth DepthAtBegin(ImGuiWindow* window)
{
    // In order: ids, groups, popups, colours, style variables, fonts. Item
    // flags are the window's own and start empty.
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

bool EndTableOfCurrentWindow(const GuiStackDepth&) { return false; }
#endif

// Pops the current window's stacks and the shared ones back to depth.
void PopStacksTo(const GuiStackDepth& depth)
{
    ImGuiContext& g = *GImGui;
#if IMGUI_VERSION_NUM >= 18600
    // A disabled block holds an item flag of its own: end it first.
    while (DisabledDepth(g) > depth.disabled) ImGui::EndDisabled();
    while (FocusScopeDepth(g) > depth.focusScopes) ImGui::PopFocusScope();
#endif
    while (ItemFlagsStackSize(g) > depth.itemFlags) ImGui::PopItemFlag();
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
    depth.itemFlags = ItemFlagsStackSize(g);
    depth.disabled = DisabledDepth(g);
    depth.focusScopes = FocusScopeDepth(g);
    depth.table = CurrentTable(g);
    depth.tabBar = g.CurrentTabBar;
    depth.tabBars = g.CurrentTabBarStack.Size;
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
        if (EndTableOfCurrentWindow(depth)) continue;
        PopStacksTo(DepthAtBegin(g.CurrentWindow));
        const ImGuiWindowFlags flags = g.CurrentWindow->Flags;
        if (flags & ImGuiWindowFlags_Popup)
            ImGui::EndPopup();
        else if (flags & ImGuiWindowFlags_ChildWindow)
            ImGui::EndChild();
        else
            ImGui::End();
    }
    while (EndTableOfCurrentWindow(depth)) {
    }
    // A tab bar left open draws nothing more: the host's own is current again,
    // and the ids the module's pushed go with the rest below.
    g.CurrentTabBarStack.resize(depth.tabBars);
    g.CurrentTabBar = static_cast<ImGuiTabBar*>(depth.tabBar);
    PopStacksTo(depth);
}

}  // namespace host
