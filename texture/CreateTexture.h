// Creates an OpenGL 2D texture with repeat wrapping, a full mipmap chain and linear filtering.
#pragma once

#include "Export.h"
#include "LoadFailure.h"

#include <GL/glew.h>

namespace glintvale {

// Returns the new texture name, or 0 when the file cannot be loaded (lastLoadFailure() says
// why); the name it generated is then deleted again, which leaves GL_TEXTURE_2D bound to 0.
// Call it on the thread that owns the OpenGL context.
GLINTVALE_API GLuint createTexture2D(const char* fileName);

} // namespace glintvale
