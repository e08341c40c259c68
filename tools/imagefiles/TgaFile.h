// TGA files byte by byte: the 18-byte header, then the image ID, colour map and pixel data
// exactly as given.
#pragma once

#include "ImageBytes.h"

namespace imagefiles {

// Image types; adding tgaRunLength gives the run-length encoded form of each.
constexpr int tgaColourMapped = 1;
constexpr int tgaTrueColour = 2;
constexpr int tgaRunLength = 8;

// The header fields the loader reads, the usual ones first: TgaFields {type, depth, width, height}.
struct TgaFields {
    int imageType = tgaTrueColour;
    int pixelDepth = 24;
    int width = 1;
    int height = 1;
    int descriptor = 0; // 0x10: columns right to left, 0x20: rows top-down
    int idLength = 0;
    int colourMapLength = 0;
    int colourMapEntrySize = 0;
    // -1: present (1) exactly when the map has entries.
    int colourMapType = -1;
};

// An 8-bit colour-mapped image whose map has `mapLength` entries of `entrySize` bits.
TgaFields tgaColourMappedFields(int width, int height, int mapLength, int entrySize);

// rest: image ID, colour map and pixel data.
Bytes tgaFile(const TgaFields& fields, const Bytes& rest);

} // namespace imagefiles
