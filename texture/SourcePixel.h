// One decoded pixel as the loaders hand it to Texture::putRow: red, green, blue, alpha.
#pragma once

#include <cstdint>

struct SourcePixel {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    std::uint8_t alpha;
};

static_assert(sizeof(SourcePixel) == 4, "a source pixel is 32 bits, red byte first");

// Writes the bytes of one pixel that a texture of `components` (1, 3 or 4) keeps; one
// component is the first byte, as Texture::putRow stores it.
inline void storePixel(unsigned char* out, const SourcePixel& pixel, int components)
{
    out[0] = pixel.red;
    if (components == 1) {
        return;
    }
    out[1] = pixel.green;
    out[2] = pixel.blue;
    if (components == 4) {
        out[3] = pixel.alpha;
    }
}
