#pragma once
// The front ends the program hands over to after its script: a real window,
// and the README pictures rendered headless. Both need GLFW and OpenGL, which
// exist where the program is built for Linux; FrontEndsLinux.cpp passes them
// on, FrontEndsUnavailable.cpp (the Windows build) refuses them with a
// message. CMake builds one.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Host.h"
#include "ScriptRunner.h"

namespace app {

// Main thread. Runs the window on the runner's loop and input path, with its
// host and state as the script left them, until it is closed (or for maxFrames, if not
// 0), calling afterFrame after each frame shown; false, with the reason, if it cannot
// be opened.
bool RunWindow(host::ScriptRunner& runner, int maxFrames, const std::filesystem::path& screenshot,
               const std::function<void()>& afterFrame, std::string* error);
// Any thread or a signal handler: the window closes after its frame.
void RequestWindowClose();
// Main thread. The pictures written into folder; none, with the reason, on failure.
std::vector<std::filesystem::path> RenderPictures(host::ScriptRunner& runner, const std::filesystem::path& folder,
                                                  std::string* error);

}  // namespace app
