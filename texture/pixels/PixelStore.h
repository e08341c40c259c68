// The one way decoded pixels become stored bytes: whole source pixels, copied one word at a
// time where all four bytes are kept and where the next pixel's copy overwrites the fourth,
// so three-component rows cost one store per pixel too.
#pragma once

#include "SourcePixel.h"

#include <cassert>
#include <cstring>

namespace glintvale {

// Writes the bytes of one pixel that `components` (1, 3 or 4) keep; one component is the
// first byte.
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

// Stores count pixels, pixelAt(i) giving each, as `components` bytes each (3 or 4).
// Each pixel is copied whole, one store where byte by byte takes three; in a row of three
// components the next pixel's copy overwrites the fourth byte, and the last pixel, with no
// next one, is stored byte by byte so nothing past the count is touched.
template <class PixelAt>
void storePixels(unsigned char* out, int count, int components, PixelAt pixelAt)
{
    assert(components == 3 || components == 4);
    if (count <= 0) {
        return;
    }
    const int wholeCopies = components == 4 ? count : count - 1;
    for (int i = 0; i < wholeCopies; ++i, out += components) {
        const SourcePixel pixel = pixelAt(i);
        std::memcpy(out, &pixel, sizeof pixel);
    }
    if (components == 3) {
        storePixel(out, pixelAt(count - 1), 3);
    }
}

} // namespace glintvale
