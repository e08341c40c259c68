// Which OpenGL texture target holds a picture of each shape, and whether the bound context has it.
#pragma once

#include "Image.h"

#include <GL/glew.h>

namespace glintvale {

// GL_TEXTURE_2D for one image, GL_TEXTURE_CUBE_MAP for six faces, GL_TEXTURE_2D_ARRAY and
// GL_TEXTURE_CUBE_MAP_ARRAY for layers of either, GL_TEXTURE_3D for a volume; 0, with the
// reason set, for a shape no target holds (layers of volumes) or a target the bound context
// lacks.
GLenum textureTargetFor(const Image::Shape& shape);

// The levels of a full chain of the shape in the target: a volume's halves its depth too.
int chainLevels(GLenum target, const Image::Shape& shape);

// As reasons name the target: "2D array texture".
const char* targetName(GLenum target);

} // namespace glintvale
