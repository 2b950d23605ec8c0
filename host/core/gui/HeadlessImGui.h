#pragma once
// Dear ImGui without a renderer or a platform: a context that can run frames
// on its own, and input given the way a player gives it, one frame a step.
// The GUI pass, the picture renderer and the tests share these.

#include <functional>
#include <string_view>

#include <imgui.h>

namespace host {

// A new context, made current: the font atlas built, the display size set,
// keyboard navigation on, and keys taken by the library's own key numbers (a
// platform back end replaces that map with its own).
ImGuiContext* CreateHeadlessContext(ImVec2 displaySize);

// Each draws its frames by calling frame.
void ClickAt(ImGuiIO& io, ImVec2 position, const std::function<void()>& frame);  // move, press, release
void PressKeyOnce(ImGuiIO& io, ImGuiKey key, const std::function<void()>& frame);  // down, then up
void TypeText(ImGuiIO& io, const char* text, const std::function<void()>& frame);  // one frame

// Queues text typed from outside as characters for the next frame. Every
// byte that does not start a whole, well-formed UTF-8 character becomes one
// U+FFFD: the library's own UTF-8 reader (1.76) never gets past such a byte.
void AddTypedText(ImGuiIO& io, std::string_view utf8);

}  // namespace host
