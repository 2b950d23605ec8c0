#pragma once
// Turns host pictures into OpenGL textures, for the renderers.

#include "Host.h"

namespace host {

// Makes textures in the current OpenGL context from now on.
void UseOpenGlTextures(Host& host);

}  // namespace host
