// Bitmap files byte by byte: the 14-byte file header, the 40-byte info header, then the
// palette and the pixel data exactly as given.
#pragma once

#include "ImageBytes.h"

#include <cstdint>

constexpr std::uint32_t bmpFileHeaderSize = 14;
constexpr std::uint32_t bmpInfoHeaderSize = 40;
// 72 dots per inch, the resolution writers put in when they know none.
constexpr std::uint32_t bmpPixelsPerMetreAt72Dpi = 2835;

enum BmpCompression : std::uint32_t { bmpUncompressed = 0, bmpRle8 = 1, bmpRle4 = 2 };

// The info header's fields a test may want to vary, in the order the format stores them.
struct BmpHeaderFields {
    std::int32_t width = 1;
    std::int32_t height = 1; // negative: rows stored top-down
    std::uint16_t bitsPerPixel = 24;
    std::uint32_t compression = bmpUncompressed;
    std::uint32_t coloursUsed = 0;
    std::uint16_t planes = 1;
    std::uint32_t infoHeaderSize = bmpInfoHeaderSize;
};

// palette: one blue, green, red, unused quadruple per entry.
Bytes bmpFile(const BmpHeaderFields& fields, const Bytes& palette, const Bytes& pixelData);
