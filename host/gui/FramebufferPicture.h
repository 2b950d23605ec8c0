#pragma once

#include <string>

namespace host {

// Reads the current OpenGL framebuffer (width by height) and writes it to a PNG file.
bool WriteFramebufferPng(int width, int height, const std::string& file, std::string* error);

}  // namespace host
