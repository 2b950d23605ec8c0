// Built from ImGui::BeginCombo() and ImGui::Combo(), on the library's internal API.

#include "SearchableKeyCombo.h"

#include <cctype>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <string>

#include "ImGuiReleaseCompat.h"

namespace {

// Same formula as the library's CalcMaxPopupHeightFromItemCount(), which is not exported.
float CalcMaxPopupHeightFromItemCount(int items_count)
{
    ImGuiContext& g = *GImGui;
    return (g.FontSize + g.Style.ItemSpacing.y) * items_count - g.Style.ItemSpacing.y + (g.Style.WindowPadding.y * 2);
}

// Lower case, byte by byte, each byte taken as unsigned, in the current
// locale: the filter and every entry are folded the same way.
void LowerCaseInPlace(std::string& text)
{
    for (char& c : text)
        c = (char)tolower((unsigned char)c);
}

// Whether the entry holds the filter, ignoring case: both are copied (the
// filter up to its 63 characters) and folded, and an empty filter is held by
// every entry.
bool ItemMatchesFilter(const char* filter, const std::string& item)
{
    std::string filter_lower(filter, strnlen(filter, 63));
    std::string item_lower = item;
    LowerCaseInPlace(filter_lower);
    LowerCaseInPlace(item_lower);
    return item_lower.find(filter_lower) != std::string::npos;
}

// Arrow part at the right end of the frame, as the closed combo draws it.
void RenderComboArrow(ImGuiWindow* window, const ImRect& frame_bb, float value_x2, float arrow_size, float w, bool highlighted)
{
    const ImGuiStyle& style = GImGui->Style;
    ImU32 bg_col = ImGui::GetColorU32(highlighted ? ImGuiCol_ButtonHovered : ImGuiCol_Button);
    ImU32 text_col = ImGui::GetColorU32(ImGuiCol_Text);
    window->DrawList->AddRectFilled(ImVec2(value_x2, frame_bb.Min.y), frame_bb.Max, bg_col, style.FrameRounding,
                                    (w <= arrow_size) ? quellor::imgui_compat::kRoundCornersAll : quellor::imgui_compat::kRoundCornersRight);
    if (value_x2 + arrow_size - style.FramePadding.x <= frame_bb.Max.x)
        ImGui::RenderArrow(window->DrawList, ImVec2(value_x2 + style.FramePadding.y, frame_bb.Min.y + style.FramePadding.y), text_col, ImGuiDir_Down, 1.0f);
}

} // namespace

bool BeginSearchableKeyCombo(const char* label, const char* previewValue, char* filterBuffer, int filterBufferSize, const char* filterHint, ImGuiComboFlags flags)
{
    // Always consume the SetNextWindowSizeConstraint() call in our early return paths
    IM_ASSERT(GImGui != NULL && "No current context: call between ImGui::NewFrame() and ImGui::Render()");
    ImGuiContext& g = *GImGui;
    IM_ASSERT(g.CurrentWindow != NULL && "No current window: call between ImGui::Begin() and ImGui::End()");
    bool has_window_size_constraint = (g.NextWindowData.Flags & ImGuiNextWindowDataFlags_HasSizeConstraint) != 0;
    g.NextWindowData.Flags &= ~ImGuiNextWindowDataFlags_HasSizeConstraint;

    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems)
        return false;

    IM_ASSERT((flags & (ImGuiComboFlags_NoArrowButton | ImGuiComboFlags_NoPreview)) != (ImGuiComboFlags_NoArrowButton | ImGuiComboFlags_NoPreview)); // Can't use both flags together
    IM_ASSERT(filterBuffer != NULL && filterBufferSize > 0);

    const ImGuiStyle& style = g.Style;
    const ImGuiID id = window->GetID(label);

    const float arrow_size = (flags & ImGuiComboFlags_NoArrowButton) ? 0.0f : ImGui::GetFrameHeight();
    const ImVec2 label_size = ImGui::CalcTextSize(label, NULL, true);
    const float w = ImGui::CalcItemWidth();
    const ImRect frame_bb(window->DC.CursorPos, window->DC.CursorPos + ImVec2(w, label_size.y + style.FramePadding.y * 2.0f));
    const ImRect total_bb(frame_bb.Min, frame_bb.Max + ImVec2(label_size.x > 0.0f ? style.ItemInnerSpacing.x + label_size.x : 0.0f, 0.0f));
    const float value_x2 = ImMax(frame_bb.Min.x, frame_bb.Max.x - arrow_size);

    // Interact before the item is laid out: whether the filter field or the
    // plain frame takes the layout slot depends on it.
    bool hovered, held;
    bool pressed = ImGui::ButtonBehavior(frame_bb, id, &hovered, &held);
    bool popup_open = g.OpenPopupStack.Size > g.BeginPopupStack.Size && g.OpenPopupStack[g.BeginPopupStack.Size].PopupId == id;
    const bool activated = pressed || g.NavActivateId == id;

    if (popup_open || activated)
    {
        // The popup window has the focus, so make the field the active item
        // while it is drawn: typed text then reaches it. On the opening frame
        // start its editing as for a navigation input instead, from the
        // caller's (empty) buffer. Every other widget sees ActiveId unchanged.
        const ImGuiID backup_active_id = g.ActiveId;
        if (popup_open)
        {
            g.ActiveId = id;
        }
        else
        {
            // Keyboard or gamepad activation leaves the combo's own id active
            // (ButtonBehavior holds it like a pressed mouse button), which
            // would stop the field from starting: let go of it for the call.
            if (g.ActiveId == id)
                g.ActiveId = 0;
            quellor::imgui_compat::NavInputActivationId(g) = id;
        }
        ImGui::InputTextEx(label, filterHint, filterBuffer, filterBufferSize, frame_bb.GetSize(), ImGuiInputTextFlags_NoUndoRedo, NULL);
        g.ActiveId = backup_active_id;

        if (!(flags & ImGuiComboFlags_NoArrowButton))
            RenderComboArrow(window, frame_bb, value_x2, arrow_size, w, popup_open || hovered);
    }
    else
    {
        ImGui::ItemSize(total_bb, style.FramePadding.y);
        if (!ImGui::ItemAdd(total_bb, id, &frame_bb))
            return false;

        const ImU32 frame_col = ImGui::GetColorU32(hovered ? ImGuiCol_FrameBgHovered : ImGuiCol_FrameBg);
        ImGui::RenderNavHighlight(frame_bb, id);
        if (!(flags & ImGuiComboFlags_NoPreview))
            window->DrawList->AddRectFilled(frame_bb.Min, ImVec2(value_x2, frame_bb.Max.y), frame_col, style.FrameRounding,
                                            (flags & ImGuiComboFlags_NoArrowButton) ? quellor::imgui_compat::kRoundCornersAll : quellor::imgui_compat::kRoundCornersLeft);
        if (!(flags & ImGuiComboFlags_NoArrowButton))
            RenderComboArrow(window, frame_bb, value_x2, arrow_size, w, hovered);
        ImGui::RenderFrameBorder(frame_bb.Min, frame_bb.Max, style.FrameRounding);
        if (previewValue != NULL && !(flags & ImGuiComboFlags_NoPreview))
            ImGui::RenderTextClipped(frame_bb.Min + style.FramePadding, ImVec2(value_x2, frame_bb.Max.y), previewValue, NULL, NULL, ImVec2(0.0f, 0.0f));
        if (label_size.x > 0)
            ImGui::RenderText(ImVec2(frame_bb.Max.x + style.ItemInnerSpacing.x, frame_bb.Min.y + style.FramePadding.y), label);
        return false;
    }

    if (activated && !popup_open)
    {
        if (window->DC.NavLayerCurrent == ImGuiNavLayer_Main)
            window->NavLastIds[0] = id;
        ImGui::OpenPopupEx(id);
        popup_open = true;
    }

    if (has_window_size_constraint)
    {
        g.NextWindowData.Flags |= ImGuiNextWindowDataFlags_HasSizeConstraint;
        g.NextWindowData.SizeConstraintRect.Min.x = ImMax(g.NextWindowData.SizeConstraintRect.Min.x, w);
    }
    else
    {
        if ((flags & ImGuiComboFlags_HeightMask_) == 0)
            flags |= ImGuiComboFlags_HeightRegular;
        int popup_max_height_in_items = -1;
        if (flags & ImGuiComboFlags_HeightRegular)     popup_max_height_in_items = 8;
        else if (flags & ImGuiComboFlags_HeightSmall)  popup_max_height_in_items = 4;
        else if (flags & ImGuiComboFlags_HeightLarge)  popup_max_height_in_items = 20;
        ImGui::SetNextWindowSizeConstraints(ImVec2(w, 0.0f), ImVec2(FLT_MAX, CalcMaxPopupHeightFromItemCount(popup_max_height_in_items)));
    }

    char name[16];
    ImFormatString(name, IM_ARRAYSIZE(name), "##Combo_%02d", g.BeginPopupStack.Size); // Recycle windows based on depth

    // Peek into expected window size so we can position it
    if (ImGuiWindow* popup_window = ImGui::FindWindowByName(name))
        if (popup_window->WasActive)
        {
            ImVec2 size_expected = quellor::imgui_compat::PopupExpectedSize(popup_window);
            if (flags & ImGuiComboFlags_PopupAlignLeft)
                popup_window->AutoPosLastDirection = ImGuiDir_Left;
            ImRect r_outer = quellor::imgui_compat::PopupAllowedExtent(popup_window);
            ImVec2 pos = ImGui::FindBestWindowPosForPopupEx(frame_bb.GetBL(), size_expected, &popup_window->AutoPosLastDirection, r_outer, frame_bb, ImGuiPopupPositionPolicy_ComboBox);
            ImGui::SetNextWindowPos(pos);
        }

    // We don't use BeginPopupEx() solely because we have a custom name string
    ImGuiWindowFlags window_flags = ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_Popup | ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings;

    // Horizontally align ourselves with the framed text
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(style.FramePadding.x, style.WindowPadding.y));
    bool ret = ImGui::Begin(name, NULL, window_flags);
    ImGui::PopStyleVar();
    if (!ret)
    {
        ImGui::EndPopup();
        return false;
    }
    return true;
}


bool SearchableKeyCombo(int* currentItem, const std::vector<std::string>& items)
{
    IM_ASSERT(GImGui != NULL && "No current context: call between ImGui::NewFrame() and ImGui::Render()");
    ImGuiContext& g = *GImGui;
    IM_ASSERT(g.CurrentWindow != NULL && "No current window: call between ImGui::Begin() and ImGui::End()");
    IM_ASSERT(currentItem != NULL);
    const char* label = "##keybind combo";
    const int items_count = (int)items.size();

    // An out-of-range position falls back to the first entry, before anything is drawn.
    if (*currentItem >= items_count)
        *currentItem = 0;
    const char* preview_value = (*currentItem >= 0 && *currentItem < items_count) ? items[*currentItem].c_str() : "Key List";

    // The same emulation of a maximum height in items that Combo() does, for 20 items
    if (!(g.NextWindowData.Flags & ImGuiNextWindowDataFlags_HasSizeConstraint))
        ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(FLT_MAX, CalcMaxPopupHeightFromItemCount(20)));

    char filter[64];
    memset(filter, 0, sizeof(filter));

    if (!BeginSearchableKeyCombo(label, preview_value, filter, IM_ARRAYSIZE(filter), "Type to Filter", 0))
        return false;

    // Display every matching item, as Combo() displays every item: no
    // clipper, so that SetItemDefaultFocus() is processed on the appearing
    // frame and navigation finds every row where it is.
    bool value_changed = false;
    int shown_count = 0;
    for (int i = 0; i < items_count; i++)
    {
        if (!ItemMatchesFilter(filter, items[i]))
            continue;
        shown_count++;
        ImGui::PushID((void*)(intptr_t)i);
        const bool item_selected = (i == *currentItem);
        if (ImGui::Selectable(items[i].c_str(), item_selected, 0, ImVec2(0, 0)))
        {
            value_changed = true;
            *currentItem = i;
        }
        if (item_selected)
            ImGui::SetItemDefaultFocus();
        ImGui::PopID();
    }
    if (shown_count == 0)
        ImGui::Selectable("No maps found", false, ImGuiSelectableFlags_Disabled, ImVec2(0, 0));

    ImGui::EndCombo();
    return value_changed;
}
