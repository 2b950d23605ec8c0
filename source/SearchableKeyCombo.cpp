// Built from ImGui::BeginCombo() and ImGui::Combo(), on the library's internal API.

#include "SearchableKeyCombo.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cstdint>
#include <cstring>

#include "ImGuiReleaseCompat.h"

namespace {

// Same formula as the library's CalcMaxPopupHeightFromItemCount(), which is not exported.
float CalcMaxPopupHeightFromItemCount(int items_count)
{
    ImGuiContext& g = *GImGui;
    return (g.FontSize + g.Style.ItemSpacing.y) * items_count - g.Style.ItemSpacing.y + (g.Style.WindowPadding.y * 2);
}

// tolower() in the current locale, for every byte, taken once: filtering
// compares every name whenever the filter text changes. The game thread alone
// draws, so the first call fills it without a race.
const unsigned char* LowerCaseTable()
{
    static unsigned char table[256];
    static bool filled = false;
    if (!filled)
    {
        for (int c = 0; c < 256; c++)
            table[c] = (unsigned char)tolower(c);
        filled = true;
    }
    return table;
}

// Lower case by the same table as the names, so that both are folded alike.
void LowerCaseInPlace(char* text)
{
    const unsigned char* lower = LowerCaseTable();
    for (; *text; text++)
        *text = (char)lower[(unsigned char)*text];
}

// Case-insensitive substring test. filter_lower is lower case already;
// nothing is copied.
bool ItemMatchesFilter(const char* filter_lower, const std::string& item)
{
    if (filter_lower[0] == 0)
        return true;
    const unsigned char* lower = LowerCaseTable();
    for (const char* start = item.c_str(); *start; start++)
    {
        const char* a = start;
        const char* b = filter_lower;
        while (*a && *b && (char)lower[(unsigned char)*a] == *b)
        {
            a++;
            b++;
        }
        if (*b == 0)
            return true;
    }
    return false;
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
    ImGuiContext& g = *GImGui;
    bool has_window_size_constraint = (g.NextWindowData.Flags & ImGuiNextWindowDataFlags_HasSizeConstraint) != 0;
    g.NextWindowData.Flags &= ~ImGuiNextWindowDataFlags_HasSizeConstraint;

    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems)
        return false;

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

namespace {

// What the list shows for one filter text: the positions it lets through and
// the width of the widest of them. Worked out again only when the names, the
// filter or the font change, so that a frame of the open list costs what is in
// view, whatever the number of names. The game thread alone draws.
struct MatchingRows {
    // What the rows were worked out for.
    ImGuiContext* context = nullptr;
    ImFont* font = nullptr;
    float fontSize = 0.0f;
    const std::string* names = nullptr;
    std::size_t count = 0;
    char filter[64] = {};  // lower case; empty: every name
    bool valid = false;

    // A std::vector rather than an ImVector, whose memory would be counted in
    // whatever context is current when the module lets go of it.
    std::vector<int> shown;  // positions, ascending; unused when unfiltered
    float widest = 0.0f;     // the widest matching name's label width

    bool Holds(const std::vector<std::string>& items, const char* filterLower) const
    {
        const ImGuiContext& g = *GImGui;
        return valid && context == GImGui && font == g.Font && fontSize == g.FontSize && names == items.data() &&
               count == items.size() && std::strcmp(filter, filterLower) == 0;
    }
    void Refresh(const std::vector<std::string>& items, const char* filterLower)
    {
        ImGuiContext& g = *GImGui;
        context = GImGui;
        font = g.Font;
        fontSize = g.FontSize;
        names = items.data();
        count = items.size();
        ImStrncpy(filter, filterLower, IM_ARRAYSIZE(filter));
        valid = true;
        shown.clear();
        widest = 0.0f;
        const bool filtering = filter[0] != 0;
        for (int i = 0; i < (int)count; i++)
        {
            if (filtering && !ItemMatchesFilter(filter, items[i]))
                continue;
            if (filtering)
                shown.push_back(i);
            widest = ImMax(widest, ImGui::CalcTextSize(items[i].c_str(), NULL, true).x);
        }
    }
    int RowCount() const { return filter[0] != 0 ? (int)shown.size() : (int)count; }
    int PositionAt(int row) const { return filter[0] != 0 ? shown[row] : row; }
    // The row showing position, or -1 where the filter hides it.
    int RowOf(int position) const
    {
        if (position < 0 || position >= (int)count)
            return -1;
        if (filter[0] == 0)
            return position;
        const auto found = std::lower_bound(shown.begin(), shown.end(), position);
        return found != shown.end() && *found == position ? (int)(found - shown.begin()) : -1;
    }
};

// The unfiltered rows and the last filtered ones apart, so that clearing the
// filter does not measure every name again.
MatchingRows& RowsFor(const std::vector<std::string>& items, const char* filterLower)
{
    static MatchingRows unfiltered;
    static MatchingRows filtered;
    MatchingRows& rows = filterLower[0] != 0 ? filtered : unfiltered;
    if (!rows.Holds(items, filterLower))
        rows.Refresh(items, filterLower);
    return rows;
}

// The entry that held the navigation cursor on the last frame, kept from
// frame to frame while the list is open: the library only knows it by id.
int navigation_position = -1;

} // namespace

bool SearchableKeyCombo(int* currentItem, const std::vector<std::string>& items)
{
    ImGuiContext& g = *GImGui;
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

    if (!BeginSearchableKeyCombo("##keybind combo", preview_value, filter, IM_ARRAYSIZE(filter), "Type to Filter", 0))
        return false;

    char filter_lower[IM_ARRAYSIZE(filter)];
    ImStrncpy(filter_lower, filter, IM_ARRAYSIZE(filter_lower));
    LowerCaseInPlace(filter_lower);
    const MatchingRows& rows = RowsFor(items, filter_lower);
    const int shown_count = rows.RowCount();

    ImGuiWindow* window = g.CurrentWindow;
    const bool appearing = ImGui::IsWindowAppearing();
    if (appearing)
        navigation_position = -1;

    bool value_changed = false;
    int navigation_now = -1;
    auto display_item = [&](int i)
    {
        ImGui::PushID((void*)(intptr_t)i);
        const bool item_selected = (i == *currentItem);
        if (ImGui::Selectable(items[i].c_str(), item_selected, 0, ImVec2(0, 0)))
        {
            value_changed = true;
            *currentItem = i;
        }
        if (item_selected)
            ImGui::SetItemDefaultFocus();
        if (g.NavId != 0 && ImGui::GetItemID() == g.NavId)
            navigation_now = i;
        ImGui::PopID();
    };

    // Only the rows in view are submitted, with a clipper, and yet the list
    // must behave as if every row were there, as the library's own combo
    // does: the rows that navigation starts from and goes to (the selected
    // entry, the one holding the cursor and its two neighbours, and on the
    // first frame the first row, which takes the default focus when no entry
    // is selected) are submitted where they would be even when out of view,
    // in row order; and the content keeps the size of the whole list, as
    // wide as its widest row.
    int forced[5];
    int forced_count = 0;
    auto force = [&](int row)
    {
        if (row < 0 || row >= shown_count)
            return;
        for (int k = 0; k < forced_count; k++)
            if (forced[k] == row)
                return;
        int k = forced_count++;
        for (; k > 0 && forced[k - 1] > row; k--)
            forced[k] = forced[k - 1];
        forced[k] = row;
    };
    if (appearing && shown_count > 0)
        force(0);
    force(rows.RowOf(*currentItem));
    const int navigation_row = rows.RowOf(navigation_position);
    if (navigation_row >= 0)
    {
        force(navigation_row - 1);
        force(navigation_row);
        force(navigation_row + 1);
    }

    const float row_height = ImGui::GetTextLineHeightWithSpacing();
    const ImVec2 list_start = window->DC.CursorPos;
    const float content_bottom_before = window->DC.CursorMaxPos.y;
    int next_forced = 0;
    // A row out of view, at its place in the whole list; the cursor goes back
    // to where the clipper left it.
    auto display_out_of_view = [&](int row)
    {
        const ImVec2 cursor = window->DC.CursorPos;
        const ImVec2 prev_line = window->DC.CursorPosPrevLine;
        const ImVec2 prev_size = window->DC.PrevLineSize;
        window->DC.CursorPos = ImVec2(list_start.x, list_start.y + row * row_height);
        display_item(rows.PositionAt(row));
        window->DC.CursorPos = cursor;
        window->DC.CursorPosPrevLine = prev_line;
        window->DC.PrevLineSize = prev_size;
    };
    if (shown_count > 0)
    {
        ImGuiListClipper clipper;
        clipper.Begin(shown_count, row_height);
        while (clipper.Step())
        {
            for (; next_forced < forced_count && forced[next_forced] < clipper.DisplayStart; next_forced++)
                display_out_of_view(forced[next_forced]);
            for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; row++)
            {
                if (next_forced < forced_count && forced[next_forced] == row)
                    next_forced++;
                display_item(rows.PositionAt(row));
            }
        }
        for (; next_forced < forced_count; next_forced++)
            display_out_of_view(forced[next_forced]);
        // The clipper of some releases leaves the content one item spacing
        // taller than the rows: the same bottom as the whole list instead.
        window->DC.CursorMaxPos.y = ImMax(content_bottom_before, list_start.y + shown_count * row_height - g.Style.ItemSpacing.y);
        window->DC.CursorMaxPos.x = ImMax(window->DC.CursorMaxPos.x, list_start.x + rows.widest);
    }
    navigation_position = navigation_now;
    if (shown_count == 0)
        ImGui::Selectable("No maps found", false, ImGuiSelectableFlags_Disabled, ImVec2(0, 0));

    ImGui::EndCombo();
    return value_changed;
}
