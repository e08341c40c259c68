// Creates OpenGL textures from image files and pictures: a 2D texture with repeat wrapping, a
// full mipmap chain and linear filtering, a cube map from a file that holds six faces, or a
// texture of whatever kind the picture is.
#pragma once

#include "CubeTexture.h"
#include "Export.h"
#include "Image.h"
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

// The first cube map of a file (chosen as loadTexture chooses) made a texture as createTexture
// makes one: a GL_TEXTURE_CUBE_MAP with edge clamping and linear filtering over the file's
// levels (a built chain for plain faces of one level). Returns 0 when the file cannot be loaded
// as a cube map, with the reason set.
GLINTVALE_API GLuint createTextureCube(const char* fileName);

// A texture of the picture's own kind, left bound to its target, which *target is set to
// (where target is not null; 0 on failure): GL_TEXTURE_2D for one image, GL_TEXTURE_CUBE_MAP
// for six faces, GL_TEXTURE_2D_ARRAY or GL_TEXTURE_CUBE_MAP_ARRAY for layers of either,
// GL_TEXTURE_3D for a volume. Every stored level is sent, each image's rows as stored but for
// plain cube faces, which go top row first as OpenGL takes them; blocks go as the context takes
// them (sRGB forms as their UNORM twins, UASTC as ASTC 4x4 or BC7) and decoded on the CPU
// otherwise, and plain texels as luminance, alpha, luminance-alpha, RGB or RGBA by their
// channels. A plain picture of one level gets a built chain. 2D textures repeat, the others
// clamp to the edge, all with linear mipmapped filtering; sampling stops at the last level sent
// where the stored chain is short. The caller's unpack state is kept.
// Returns 0, with lastLoadFailure() saying why, when the file cannot be loaded, no target the
// context has holds the picture or OpenGL refuses a level; no texture object is left then, and
// the target's binding is 0 where one was made. OpenGL errors pending before the call are
// cleared. The file is read whole, chosen as loadImage chooses.
GLINTVALE_API GLuint createTexture(const char* fileName, GLenum* target = nullptr);
GLINTVALE_API GLuint createTexture(const Image& image, GLenum* target = nullptr);

} // namespace glintvale
