// Textures from a read KTX image: the first face of the first layer for loadTexture, kept as
// the DDS loader keeps its pictures (blocks with their levels, plain pixels top level only),
// or all six faces of a cube map.
#pragma once

#include "CubeTexture.h"
#include "Texture.h"
#include "ktx/KtxImage.h"

namespace glintvale {

namespace ktx {

Texture* firstFaceTexture(const Image& image);

CubeTexture* cubeTexture(const Image& image);

} // namespace ktx

} // namespace glintvale
