#pragma once
// Turns host pictures into OpenGL textures, for the renderers.

#include "ImageStore.h"

namespace host {

// Makes textures in the current OpenGL context from now on.
void UseOpenGlTextures(ImageStore& images);

}  // namespace host
