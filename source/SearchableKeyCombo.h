#pragma once
// A combo box whose preview turns into a filter field while its list is open:
// typing narrows the list to the entries that contain the text, ignoring case.

#include <string>
#include <vector>

#include <imgui.h>

// Like ImGui::BeginCombo(), but while the popup is open the preview box is a
// text field writing into filterBuffer. Returns true when the popup is begun:
// emit the entries, then call ImGui::EndCombo().
bool BeginSearchableKeyCombo(const char* label, const char* previewValue, char* filterBuffer, int filterBufferSize,
                             const char* filterHint, ImGuiComboFlags flags = 0);

// Like ImGui::Combo() over items, filtered by what the user types. Returns true
// on the frame an entry is chosen; *currentItem is then its position in items.
// Call it between ImGui::Begin() and ImGui::End(), on the thread that draws.
//
// Which entries match the filter and how wide the widest of them is are kept
// in the context under the combo's id, from frame to frame and from one
// opening to the next, and worked out again only when the filter text, the
// font, or the list's address (items.data()) or size changes: a steady frame
// does not read the entries' text. So a list whose entries change must come at another
// address or size: an entry renamed in place shows its new text at once, but
// is matched and measured as the old one until one of those changes.
bool SearchableKeyCombo(int* currentItem, const std::vector<std::string>& items);
