#include "FramebufferPicture.h"

#include <GL/gl.h>
#include <stb_image_write.h>

#include <vector>

namespace host {

bool WriteFramebufferPng(int width, int height, const std::string& file, std::string* error)
{
    // Colour only, as the screen shows it: the framebuffer's alpha is whatever
    // the renderer's blending left there (Dear ImGui 1.76's OpenGL 3 back end
    // leaves it below one wherever translucent colours were drawn).
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's rows start at the bottom; PNG's at the top.
    stbi_flip_vertically_on_write(1);
    if (!stbi_write_png(file.c_str(), width, height, 3, pixels.data(), width * 3)) {
        if (error) *error = "cannot write " + file;
        return false;
    }
    return true;
}

}  // namespace host
