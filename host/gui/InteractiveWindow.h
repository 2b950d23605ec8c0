#pragma once
// The sandbox host in a real window: GLFW, with Dear ImGui's OpenGL 3
// renderer drawing the GUI pass the script runner already runs. The game
// runs in real time through the host's one loop: ticks at the tick length,
// frames at the display rate, on the game clock. Every input the window gets
// (keys, typed text, the pointer, mouse buttons, the wheel, gamepads) goes
// through the runner as an input line (ScriptRunner.h), the way a script
// gives it, so a recording of the lines replays the session.

#include <filesystem>
#include <functional>
#include <string>

#include "InputMapping.h"
#include "ScriptRunner.h"

namespace host {

// Runs until the window closes, or for maxFrames frames when that is above 0,
// calling afterFrame after each frame it shows; then writes the last frame
// to screenshot, when that is not empty. Returns
// false, with the reason in error, when no window can be opened.
bool RunInteractiveWindow(ScriptRunner& runner, int maxFrames, const std::filesystem::path& screenshot,
               const std::function<void()>& afterFrame, std::string* error);

// Asks the window to close after its current frame, as closing it does.
// Safe to call from a signal handler.
void RequestWindowClose();

// Hands the runner, as "pad" lines, what the gamepads pressed since the last
// call; the window calls it once a frame.
void ForwardGamepads(ScriptRunner& runner, Gamepads& gamepads);

}  // namespace host
