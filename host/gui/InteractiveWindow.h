#pragma once
// The sandbox host in a real window: GLFW with Dear ImGui's GLFW and OpenGL 3
// back ends. The game runs in real time: ticks at the tick length, frames at
// the display rate. Keys pressed outside a text field, mouse buttons and the
// wheel on the game view (outside every GUI window) and gamepads reach the
// game as key presses (InputMapping.h).

#include <string>

#include "Host.h"
#include "InputMapping.h"

namespace host {

// Runs until the window closes, or for maxFrames frames when that is above 0;
// then writes the last frame to screenshot, when that is not empty. Returns
// false, with the reason in error, when no window can be opened.
bool RunInteractiveWindow(Host& host, int maxFrames, const std::string& screenshot, std::string* error);

// Asks the window to close after its current frame, as closing it does.
// Safe to call from a signal handler.
void RequestWindowClose();

// Presses in the host what the gamepads pressed since the last call; the
// window calls it once a frame.
void ForwardGamepads(Host& host, Gamepads& gamepads);

}  // namespace host
