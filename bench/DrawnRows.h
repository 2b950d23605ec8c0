#pragma once
// What an open key list showed, read back from what was drawn, so that a
// case and its baseline can be held to the same rows whatever code drew
// them.

#include <string>
#include <vector>

#include <imgui.h>

namespace bench {

// The names drawn whole inside the combo popup of context's last frame, top
// to bottom, read back from its vertices: each glyph is a quad whose first
// vertex carries the glyph's top-left texture corner. Only lines that are one
// of names count, so that a filter field's text does not. Empty when no list
// is open.
std::vector<std::string> DrawnRows(ImGuiContext* context, const std::vector<std::string>& names);

// Whether a combo's popup was drawn on context's last frame.
bool ListShown(ImGuiContext* context);

}  // namespace bench
