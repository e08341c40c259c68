// Creates OpenGL textures from image files: a 2D texture with repeat wrapping, a full mipmap
// chain and linear filtering, or a cube map from a DDS or KTX file that holds six faces.
#pragma once

#include "CubeTexture.h"
#include "Export.h"
#include "LoadFailure.h"

#include <GL/glew.h>

namespace glintvale {

// Returns the new texture name, or 0 when the file cannot be loaded (lastLoadFailure() says
// why); the name it generated is then deleted again, which leaves GL_TEXTURE_2D bound to 0.
// Call it on the thread that owns the OpenGL context.
GLINTVALE_API GLuint createTexture2D(const char* fileName);

// The six faces of a DDS, KTX or Basis cube map (the first cube of an array), each with its
// levels, the format chosen as loadTexture chooses; null, with the reason set, for a file
// without six faces.
GLINTVALE_API CubeTexture* loadCubeTexture(const char* fileName);

// A GL_TEXTURE_CUBE_MAP with edge clamping and linear filtering over the file's levels (a
// generated chain for plain faces of one level). Returns 0 when the file cannot be loaded as a
// cube map, with the reason set; the name it generated is then deleted again.
GLINTVALE_API GLuint createTextureCube(const char* fileName);

} // namespace glintvale
