// The texels a decoder writes: width x height pixels of `components` bytes, rows one after
// another. A view of a picture's top level that holds nothing itself.
#pragma once

#include "Image.h"

#include <cstddef>

namespace glintvale {

struct PixelPlane {
    unsigned char* pixels;
    int width;
    int height;
    int components;

    std::size_t rowBytes() const { return static_cast<std::size_t>(width) * components; }
};

// The top level of the image's first face and layer.
inline PixelPlane planeOf(Image& image)
{
    return {image.data(), image.levelWidth(0), image.levelHeight(0), channelCount(image.shape().channels)};
}

} // namespace glintvale
