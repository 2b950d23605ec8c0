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
bool SearchableKeyCombo(int* currentItem, const std::vector<std::string>& items);
