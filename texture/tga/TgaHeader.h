// What a TGA file holds before its pixel data: the 18-byte header, the image ID and the colour
// map, checked as far as they tell whether the file can be read, and the picture they describe.
#pragma once

#include "pixels/Palette.h"
#include "common/PlainPicture.h"
#include "pixels/ChannelWidening.h"

#include <cstdint>

namespace glintvale {

class FieldReader;

// What one stored pixel value holds.
enum class TgaValue {
    grey,       // a grey byte, as the picture stores it
    greyAlpha,  // a grey byte and an alpha byte, as the picture stores them
    paletteIndex,
    fiveBitColour,
    blueGreenRed,
    blueGreenRedAlpha,
};

struct TgaHeader {
    int idLength = 0;
    int colourMapType = 0;
    int imageType = 0;
    int colourMapFirst = 0; // the index the map's first stored entry has
    int colourMapLength = 0;
    int colourMapEntrySize = 0;
    int width = 0;
    int height = 0;
    int pixelDepth = 0;
    int descriptor = 0;

    // Where the colour map starts and where the pixel data does.
    std::int64_t colourMapOffset = 0;
    std::int64_t pixelDataOffset = 0;
    // The fewest bytes of pixel data that can encode the whole picture.
    std::int64_t fewestPixelDataBytes = 0;

    bool runLength() const;
    TgaValue value() const;
    // Bytes of one stored pixel value.
    int valueBytes() const;
    PlainPicture picture() const;
};

// A 16-bit colour: blue in bits 0-4, green 5-9, red 10-14; bit 15 carries no colour.
inline SourcePixel tgaFiveBitColour(unsigned value)
{
    return {widenBits<5>(value >> 10), widenBits<5>(value >> 5), widenBits<5>(value), 255};
}

// Reads and checks everything before the pixel data, leaving the reader where it starts, and
// refuses pixel data that is missing or too short for the picture. False, with the reason
// set, for a file the library does not read.
bool readTgaHeader(FieldReader& reader, TgaHeader& header);

// The 256 slots palette indices look up: the colour map's entries where the image is colour
// mapped, opaque black where nothing fills a slot. Reads only the map, which readTgaHeader
// found whole.
void readTgaPalette(const unsigned char* file, const TgaHeader& header, Palette& palette);

} // namespace glintvale
