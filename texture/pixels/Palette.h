// Palette-indexed pixels: a table of 256 source pixels, and rows of 1-, 2-, 4- or 8-bit
// indices expanded through it. The one palette expansion of the BMP, TGA, PNG and DDS loaders.
#pragma once

#include "SourcePixel.h"
#include "pixels/PixelStore.h"

#include <array>

namespace glintvale {

using Palette = std::array<SourcePixel, 256>;

// Expands count indices of bitsPerIndex (1, 2, 4 or 8) bits, the leftmost in the highest bits
// of each byte, into pixels of `components` bytes (3 or 4).
inline void expandIndices(const Palette& palette, const unsigned char* in, int bitsPerIndex, unsigned char* out,
    int count, int components)
{
    if (bitsPerIndex == 8) {
        storePixels(out, count, components, [&palette, in](int x) { return palette[in[x]]; });
        return;
    }
    const int perByte = 8 / bitsPerIndex;
    const unsigned mask = (1u << bitsPerIndex) - 1;
    storePixels(out, count, components, [&palette, in, bitsPerIndex, perByte, mask](int x) {
        const int shift = 8 - bitsPerIndex * (x % perByte + 1);
        return palette[(in[x / perByte] >> shift) & mask];
    });
}

} // namespace glintvale
