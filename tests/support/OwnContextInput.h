#pragma once
// Input fed straight to a Dear ImGui context of a test's or a benchmark's
// own, with no host: the key combo's own tests and its cases alone in the
// benchmark draw it there. Anything on the host's GUI goes through the
// player's input lines instead (GuiPlayer.h). Each draws its frames by
// calling frame.

#include <functional>

#include <imgui.h>

namespace testsupport {

void ClickAt(ImGuiIO& io, ImVec2 position, const std::function<void()>& frame);  // move, press, release
void PressKeyOnce(ImGuiIO& io, ImGuiKey key, const std::function<void()>& frame);  // down, then up
void TypeText(ImGuiIO& io, const char* text, const std::function<void()>& frame);  // one frame

}  // namespace testsupport
