#pragma once
// Renders the host's GUI pass without a display: OpenGL through Mesa's EGL,
// into an offscreen framebuffer, saved as PNG files.

#include <memory>
#include <string>

#include "GuiPass.h"
#include "PlayerInput.h"

namespace host {

class HeadlessRenderer {
public:
    // Renders the GUI pass that input reaches (started if none runs), whose
    // display it sizes to width by height. Null, with the reason in error,
    // when no OpenGL context can be made. The input, and its GUI, must
    // outlive the renderer.
    static std::unique_ptr<HeadlessRenderer> Create(PlayerInput& input, int width, int height, std::string* error);
    ~HeadlessRenderer();

    // Renders the last frame's draw data and writes it to a PNG file; false,
    // with the reason, when no frame was drawn or the file cannot be written.
    bool SavePicture(const std::string& file, std::string* error = nullptr);

private:
    HeadlessRenderer() = default;
    struct Egl;
    std::unique_ptr<Egl> egl_;
    GuiPass* gui_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace host
