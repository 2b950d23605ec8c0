#pragma once
// The sandbox host in a real window: GLFW with Dear ImGui's GLFW and OpenGL 3
// back ends. Keys pressed outside a text field reach the game as key presses.

#include <string>

#include "Host.h"

namespace host {

// Runs until the window closes, or for maxFrames frames when that is above 0;
// then writes the last frame to screenshot, when that is not empty. Returns
// false, with the reason in error, when no window can be opened.
bool RunInteractiveWindow(Host& host, int maxFrames, const std::string& screenshot, std::string* error);

// The game's name of a GLFW key, or empty for keys the game has no name for.
std::string GameKeyName(int glfwKey);

}  // namespace host
