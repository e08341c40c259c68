// A bitmap's palette as 256 source pixels (indices past the file's entries show opaque black),
// and the uncompressed indexed rows expanded through it one whole pixel per index.
#pragma once

#include "common/SourcePixel.h"

#include <array>
#include <cstdint>

namespace glintvale {

class FieldReader;
struct BmpHeader;

using BmpPalette = std::array<SourcePixel, 256>;

bool readBmpPalette(FieldReader& reader, const BmpHeader& header, BmpPalette& palette);

// Expands width indices of bitsPerPixel (1, 2, 4 or 8) bits, leftmost in the highest bits of
// each byte, into red, green, blue bytes.
class IndexedRows {
public:
    explicit IndexedRows(const BmpPalette& palette);

    void decodeRow(const unsigned char* in, int bitsPerPixel, unsigned char* out, int width) const;

private:
    // Each entry's red, green, blue and alpha as one word in memory order: one load and one
    // store per pixel, the next pixel's store overwriting the alpha byte.
    std::array<std::uint32_t, 256> wholePixels;
};

} // namespace glintvale
