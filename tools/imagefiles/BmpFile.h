// Bitmap files byte by byte: the 14-byte file header, an info header of any version (OS/2 1.x
// and 2.x, 40-byte, V2 to V5), the bit masks a 40-byte header with bit-field compression is
// followed by, then the palette and the pixel data exactly as given, and a V5 colour profile.
#pragma once

#include "ImageBytes.h"

#include <cstdint>

namespace imagefiles {

constexpr std::uint32_t bmpFileHeaderSize = 14;
constexpr std::uint32_t bmpInfoHeaderSize = 40;
// Info header sizes of the other versions.
constexpr std::uint32_t bmpOs2CoreHeaderSize = 12; // 16-bit width and height, 3-byte palette entries
constexpr std::uint32_t bmpOs2HeaderSize = 64;     // OS/2 2.x; writers also cut it short, down to 16
constexpr std::uint32_t bmpV2HeaderSize = 52;      // red, green, blue masks
constexpr std::uint32_t bmpV3HeaderSize = 56;      // and alpha
constexpr std::uint32_t bmpV4HeaderSize = 108;     // and a colour space
constexpr std::uint32_t bmpV5HeaderSize = 124;     // and a rendering intent and a profile
// 72 dots per inch, the resolution writers put in when they know none.
constexpr std::uint32_t bmpPixelsPerMetreAt72Dpi = 2835;

enum BmpCompression : std::uint32_t {
    bmpUncompressed = 0,
    bmpRle8 = 1,
    bmpRle4 = 2,
    bmpBitFields = 3,
    bmpJpeg = 4,
    bmpPng = 5,
    bmpAlphaBitFields = 6,
};

struct BmpMasks {
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
    std::uint32_t alpha = 0;
};

// The info header's fields a test may want to vary, in the order the format stores them.
struct BmpHeaderFields {
    std::int32_t width = 1;
    std::int32_t height = 1; // negative: rows stored top-down
    std::uint16_t bitsPerPixel = 24;
    std::uint32_t compression = bmpUncompressed;
    std::uint32_t coloursUsed = 0;
    std::uint16_t planes = 1;
    std::uint32_t infoHeaderSize = bmpInfoHeaderSize;
    // In the header from V2 on (alpha from V3 on); after a 40-byte header with compression 3
    // (red, green, blue) or 6 (and alpha).
    BmpMasks masks {};
    // A V5 header's embedded profile, written after the pixel data.
    Bytes profile {};
};

// palette: one blue, green, red, unused quadruple per entry (a triple after a 12-byte header).
Bytes bmpFile(const BmpHeaderFields& fields, const Bytes& palette, const Bytes& pixelData);

} // namespace imagefiles
