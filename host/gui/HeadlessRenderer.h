#pragma once
// Renders the host's GUI pass without a display: OpenGL through Mesa's EGL,
// into an offscreen framebuffer, saved as PNG files.

#include <memory>
#include <string>

#include "GuiDriver.h"

namespace host {

class HeadlessRenderer {
public:
    // Null, with the reason in error, when no OpenGL context can be made.
    static std::unique_ptr<HeadlessRenderer> Create(Host& host, int width, int height, std::string* error);
    ~HeadlessRenderer();

    GuiDriver& Gui() { return *gui_; }
    // Renders the last frame's draw data and writes it to a PNG file.
    bool SavePicture(const std::string& file, std::string* error = nullptr);

private:
    HeadlessRenderer() = default;
    struct Egl;
    std::unique_ptr<Egl> egl_;
    std::unique_ptr<GuiDriver> gui_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace host
