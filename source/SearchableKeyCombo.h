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
// It keeps nothing of its own from one frame to the next: whether the list is
// open, and the text typed while it is, are the library's state under the
// combo's id; every matching entry is drawn on every frame of the open list.
bool SearchableKeyCombo(int* currentItem, const std::vector<std::string>& items);
