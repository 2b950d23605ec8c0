#pragma once
// The front ends the program hands over to: a real window after its script,
// and the pictures its picture lines ask for, rendered headless. Both need GLFW and OpenGL, which
// exist where the program is built for Linux; FrontEndsLinux.cpp passes them
// on, FrontEndsUnavailable.cpp (the Windows build) refuses them with a
// message. CMake builds one.

#include <filesystem>
#include <functional>
#include <memory>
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
// Main thread. Saves the frames the runner's GUI draws as PNG files,
// rendered headless. The renderer must be there before the frames it
// pictures are drawn: Start it before them. It must go before the runner's
// GUI does.
class HeadlessPictures {
public:
    explicit HeadlessPictures(host::ScriptRunner& runner);
    ~HeadlessPictures();
    HeadlessPictures(const HeadlessPictures&) = delete;
    HeadlessPictures& operator=(const HeadlessPictures&) = delete;
    // Starts the renderer (once) on the runner's GUI, which it starts if
    // none runs; false, with the reason, when it cannot.
    bool Start(std::string& error);
    // The frame drawn last; false, with the reason, when the renderer was
    // not started or the file cannot be written.
    bool Save(const std::filesystem::path& file, std::string& error);

private:
    struct Renderer;
    host::ScriptRunner& runner_;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace app
