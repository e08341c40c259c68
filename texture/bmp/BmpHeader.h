// The file header and info header of a bitmap of any version (OS/2 1.x and 2.x, Windows 40-byte,
// V2 to V5), with the bit masks that follow a 40-byte header, reduced to what decoding needs.
// Colour-space, gamma and profile fields are passed over: no colour management is done.
#pragma once

#include "bmp/BitFields.h"

#include <cstdint>

namespace glintvale {

class FieldReader;

struct BmpHeader {
    enum Compression : std::uint32_t {
        uncompressed = 0,
        rle8 = 1,
        rle4 = 2,
        bitFields = 3,
        jpeg = 4,
        png = 5,
        alphaBitFields = 6,
    };

    int width;
    int height;
    bool firstRowIsTop; // the first stored row is the top of the picture (a negative height)
    int bitsPerPixel;
    std::uint32_t compression;
    std::int64_t pixelDataOffset;
    int paletteEntries;
    int paletteEntryBytes; // 3 (blue, green, red) after a 12-byte header, else 4
    bool hasBitFields;     // masks holds the channels: 16 bits, or bit-field compression
    BitMasks masks;
};

// Reads and checks both headers and any masks after them, leaving the reader at the palette.
// False, with the reason recorded, for a file this loader does not read.
bool readBmpHeader(FieldReader& reader, BmpHeader& header);

} // namespace glintvale
