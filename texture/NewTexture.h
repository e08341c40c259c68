// The one way the library makes a texture or cube map: null, with the load's reason set, when
// it would exceed the decode budget or the object or its pixels or blocks cannot be allocated.
#pragma once

#include "CompressedTexture.h"
#include "CubeTexture.h"
#include "Texture.h"

#include <memory>

namespace glintvale {

std::unique_ptr<Texture> makeTexture(int width, int height, int components, PixelFill fill);

std::unique_ptr<CompressedTexture> makeCompressedTexture(
    int width, int height, int components, int format, int levels, int dataSize);

std::unique_ptr<CubeTexture> makeCubeTexture(int size, int levels, int components, int compressedFormat);

} // namespace glintvale
