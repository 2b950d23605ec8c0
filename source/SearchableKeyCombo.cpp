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

// tolower() in the current locale for every byte, looked up once per use
// rather than once per byte: filtering compares every name with the filter.
// Made afresh each time, so that a change of locale shows at the next
// filtering; the filter itself is lower-cased by the same tolower().
struct LowerCaseTable
{
    unsigned char Lower[256];
    LowerCaseTable()                { for (int c = 0; c < 256; c++) Lower[c] = (unsigned char)tolower(c); }
    char operator()(char c) const   { return (char)Lower[(unsigned char)c]; }
};

// Lower case in place, byte by byte, as the names are folded.
void LowerCaseInPlace(char* text)
{
    for (; *text; text++)
        *text = (char)tolower((unsigned char)*text);
}

// Case-insensitive substring test. filter_lower is lower case already;
// nothing is copied.
bool ItemMatchesFilter(const LowerCaseTable& lower, const char* filter_lower, const std::string& item)
{
    if (filter_lower[0] == 0)
        return true;
    for (const char* start = item.c_str(); *start; start++)
    {
        const char* a = start;
        const char* b = filter_lower;
        while (*a && *b && lower(*a) == *b)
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


namespace {

// What the open list keeps from frame to frame lives in the storage of its
// popup window, which the context owns and frees with the window (also when
// the context is destroyed while the list is open), in one block of
// consecutive keys starting at a key derived from the combo's id. The same
// combo in two contexts has a block in each; two combos in one context have
// blocks of their own unless their ids' hashes fall within a block's length
// of each other, as unlikely as two ids alike. Every value is an int, a
// float or a pointer, so that nothing outlives the context. The filter the
// rows were worked out for is kept by its hash.
//
// The block holds, at these offsets: the entry holding the navigation
// cursor; what the unfiltered rows and the filtered rows were each worked
// out for, with their widest row; then, one key per row, the positions the
// filtered rows show.
enum MatchingRowsSlot_
{
    MatchingRowsSlot_Names,         // pointer: the names' first entry
    MatchingRowsSlot_NameCount,     // int
    MatchingRowsSlot_Font,          // pointer
    MatchingRowsSlot_FontSize,      // float
    MatchingRowsSlot_FilterHash,    // int: the lower-case filter's hash (filtered rows only)
    MatchingRowsSlot_RowCount,      // int
    MatchingRowsSlot_Widest,        // float: the widest row's label width
    MatchingRowsSlot_COUNT
};

enum ListSlot_
{
    ListSlot_NavPosition,           // int: the entry that held the navigation cursor, -1 for none
    ListSlot_NavId,                 // int: the navigation id it held it under
    ListSlot_RowKeysStored,         // int: how many row keys the block holds; they are reused, never removed
    ListSlot_Unfiltered,
    ListSlot_Filtered = ListSlot_Unfiltered + MatchingRowsSlot_COUNT,
    ListSlot_FirstRow = ListSlot_Filtered + MatchingRowsSlot_COUNT
};

// What the list shows for one filter text: the positions it lets through and
// the width of the widest of them. Worked out again only when the names, the
// filter or the font change, so that a frame of the open list costs what is
// in view, whatever the number of names. The unfiltered rows and the last
// filtered ones are kept apart, so that clearing the filter does not measure
// every name again.
struct MatchingRows
{
    ImGuiStorage*   Storage;
    ImGuiID         Block;          // the list's first key
    bool            Filtered;
    int             NameCount;
    int             RowCount;
    float           Widest;

    ImGuiID Slot(int slot) const    { return Block + (ImGuiID)((Filtered ? ListSlot_Filtered : ListSlot_Unfiltered) + slot); }
    ImGuiID RowKey(int row) const   { return Block + (ImGuiID)(ListSlot_FirstRow + row); }
    int PositionAt(int row) const   { return Filtered ? Storage->GetInt(RowKey(row), -1) : row; }

    // The row showing position, or -1 where the filter hides it.
    int RowOf(int position) const
    {
        if (position < 0 || position >= NameCount)
            return -1;
        if (!Filtered)
            return position;
        int first = 0, last = RowCount;
        while (first < last)
        {
            const int middle = first + (last - first) / 2;
            if (PositionAt(middle) < position)
                first = middle + 1;
            else
                last = middle;
        }
        return (first < RowCount && PositionAt(first) == position) ? first : -1;
    }
};

// The rows for filter_lower ("" for every name), worked out anew where what
// they were worked out for has changed: the names' address and count, the
// filter, the font and its size. The entries' text is not compared, so that
// a steady frame costs the same for any number of names: see the contract
// at SearchableKeyCombo().
MatchingRows RowsFor(ImGuiStorage* storage, ImGuiID block, const std::vector<std::string>& items, const char* filter_lower)
{
    ImGuiContext& g = *GImGui;
    MatchingRows rows;
    rows.Storage = storage;
    rows.Block = block;
    rows.Filtered = filter_lower[0] != 0;
    rows.NameCount = (int)items.size();

    const ImGuiID filter_hash = rows.Filtered ? ImHashStr(filter_lower) : 0;
    const bool holds = storage->GetVoidPtr(rows.Slot(MatchingRowsSlot_Names)) == (void*)items.data() &&
                       storage->GetInt(rows.Slot(MatchingRowsSlot_NameCount), -1) == rows.NameCount &&
                       storage->GetVoidPtr(rows.Slot(MatchingRowsSlot_Font)) == (void*)g.Font &&
                       storage->GetFloat(rows.Slot(MatchingRowsSlot_FontSize)) == g.FontSize &&
                       (ImGuiID)storage->GetInt(rows.Slot(MatchingRowsSlot_FilterHash)) == filter_hash;
    if (holds)
    {
        rows.RowCount = storage->GetInt(rows.Slot(MatchingRowsSlot_RowCount));
        rows.Widest = storage->GetFloat(rows.Slot(MatchingRowsSlot_Widest));
        return rows;
    }

    // The row keys the block holds already are set in place, in row order;
    // the new ones are appended and sorted in once at the end, rather than
    // each inserted into the sorted storage.
    const LowerCaseTable lower;
    const int row_keys_stored = storage->GetInt(block + ListSlot_RowKeysStored);
    rows.RowCount = 0;
    rows.Widest = 0.0f;
    for (int i = 0; i < rows.NameCount; i++)
    {
        if (rows.Filtered)
        {
            if (!ItemMatchesFilter(lower, filter_lower, items[i]))
                continue;
            if (rows.RowCount < row_keys_stored)
                storage->SetInt(rows.RowKey(rows.RowCount), i);
            else
                storage->Data.push_back(ImGuiStorage::ImGuiStoragePair(rows.RowKey(rows.RowCount), i));
        }
        rows.RowCount++;
        rows.Widest = ImMax(rows.Widest, ImGui::CalcTextSize(items[i].c_str(), NULL, true).x);
    }
    if (rows.Filtered && rows.RowCount > row_keys_stored)
    {
        storage->BuildSortByKey();
        storage->SetInt(block + ListSlot_RowKeysStored, rows.RowCount);
    }

    storage->SetVoidPtr(rows.Slot(MatchingRowsSlot_Names), (void*)items.data());
    storage->SetInt(rows.Slot(MatchingRowsSlot_NameCount), rows.NameCount);
    storage->SetVoidPtr(rows.Slot(MatchingRowsSlot_Font), (void*)g.Font);
    storage->SetFloat(rows.Slot(MatchingRowsSlot_FontSize), g.FontSize);
    storage->SetInt(rows.Slot(MatchingRowsSlot_FilterHash), (int)filter_hash);
    storage->SetInt(rows.Slot(MatchingRowsSlot_RowCount), rows.RowCount);
    storage->SetFloat(rows.Slot(MatchingRowsSlot_Widest), rows.Widest);
    return rows;
}

} // namespace

// The matches are keyed on the filter, the font and the list's address and
// size, not on the entries' text (see the header): RowsFor().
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

    const ImGuiID id = g.CurrentWindow->GetIDNoKeepAlive(label);
    if (!BeginSearchableKeyCombo(label, preview_value, filter, IM_ARRAYSIZE(filter), "Type to Filter", 0))
        return false;

    // The list's state, in the popup window's storage (see ListSlot_).
    ImGuiWindow* window = g.CurrentWindow;
    ImGuiStorage* storage = &window->StateStorage;
    const ImGuiID block = ImHashStr("##matching rows", 0, id);

    char filter_lower[IM_ARRAYSIZE(filter)];
    ImStrncpy(filter_lower, filter, IM_ARRAYSIZE(filter_lower));
    LowerCaseInPlace(filter_lower);
    const MatchingRows rows = RowsFor(storage, block, items, filter_lower);
    const int shown_count = rows.RowCount;

    // The entry that held the navigation cursor on the last frame: the
    // library only knows it by id.
    const bool appearing = ImGui::IsWindowAppearing();
    int navigation_position = appearing ? -1 : storage->GetInt(block + ListSlot_NavPosition, -1);
    const ImGuiID navigation_id = (ImGuiID)storage->GetInt(block + ListSlot_NavId);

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
    // does: the rows that navigation starts from and goes to are submitted
    // where they would be even when out of view, in row order. They are the
    // selected entry, the one holding the cursor and its two neighbours, on
    // the first frame the first row (which takes the default focus when no
    // entry is selected), and where the filter hides the entry holding the
    // cursor, the rows at the place it was last drawn, from where the keys
    // move on. The content keeps the size of the whole list, as wide as its
    // widest row.
    const float row_height = ImGui::GetTextLineHeightWithSpacing();
    const ImVec2 list_start = window->DC.CursorPos;
    int forced[8];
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
    else if (g.NavWindow == window && g.NavId != 0 && shown_count > 0)
    {
        const ImRect& nav_rect_rel = window->NavRectRel[ImGuiNavLayer_Main];
        if (!nav_rect_rel.IsInverted())
        {
            const float nav_y = quellor::imgui_compat::NavRectToScreen(window, nav_rect_rel).GetCenter().y;
            const int place = (int)ImClamp(ImFloor((nav_y - list_start.y) / row_height), -1.0f, (float)shown_count);
            force(ImClamp(place - 1, 0, shown_count - 1));
            force(ImClamp(place, 0, shown_count - 1));
            force(ImClamp(place + 1, 0, shown_count - 1));
        }
    }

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
        window->DC.CursorMaxPos.x = ImMax(window->DC.CursorMaxPos.x, list_start.x + rows.Widest);
    }
    if (shown_count == 0)
        ImGui::Selectable("No maps found", false, ImGuiSelectableFlags_Disabled, ImVec2(0, 0));

    // The entry holding the cursor is kept while the cursor stays on it,
    // also while the filter hides it, so that it is found again at its new
    // row when the filter shows it once more.
    if (navigation_now >= 0)
    {
        navigation_position = navigation_now;
        storage->SetInt(block + ListSlot_NavId, (int)g.NavId);
    }
    else if (g.NavId == 0 || g.NavId != navigation_id)
    {
        navigation_position = -1;
    }
    storage->SetInt(block + ListSlot_NavPosition, navigation_position);

    ImGui::EndCombo();
    return value_changed;
}
