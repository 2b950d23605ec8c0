/*
 * Gives the host a function that uploads a picture as an OpenGL texture and returns its name
 * packed into a pointer.
 */
#define GL_GLEXT_PROTOTYPES
#include "GlTextures.h"

#include <GL/gl.h>

#include <cstdint>

namespace host {

void UseOpenGlTextures(Host& host)
{
    host.SetTextureMaker([](const Picture& picture) -> void* {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // OpenGL's default minifying filter expects mipmaps; only level 0 is uploaded, so the
        // texture would be incomplete without this.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     picture.rgba.data());
        return reinterpret_cast<void*>(static_cast<std::intptr_t>(texture));
    });
}

}  // namespace host
