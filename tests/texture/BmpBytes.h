// Builds bitmap files byte by byte for the loader tests: a 14-byte file header, a 40-byte
// info header, an optional palette and the pixel data exactly as given.
#pragma once

#include "LoaderTestBytes.h"

#include <cstdint>

struct BmpHeaderFields {
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t bitsPerPixel = 24;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    std::uint16_t planes = 1;
    std::uint32_t infoHeaderSize = 40;
};

// palette: one blue, green, red, unused quadruple per entry.
inline Bytes bmpFile(const BmpHeaderFields& fields, const Bytes& palette, const Bytes& pixelData)
{
    Bytes bytes = {'B', 'M'};
    const std::uint32_t pixelDataOffset = 54 + static_cast<std::uint32_t>(palette.size());
    appendLittleEndian(bytes, pixelDataOffset + static_cast<std::uint32_t>(pixelData.size()), 4);
    appendLittleEndian(bytes, 0, 4);
    appendLittleEndian(bytes, pixelDataOffset, 4);

    appendLittleEndian(bytes, fields.infoHeaderSize, 4);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(fields.width), 4);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(fields.height), 4);
    appendLittleEndian(bytes, fields.planes, 2);
    appendLittleEndian(bytes, fields.bitsPerPixel, 2);
    appendLittleEndian(bytes, fields.compression, 4);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(pixelData.size()), 4);
    appendLittleEndian(bytes, 2835, 4);
    appendLittleEndian(bytes, 2835, 4);
    appendLittleEndian(bytes, fields.coloursUsed, 4);
    appendLittleEndian(bytes, 0, 4);

    bytes.insert(bytes.end(), palette.begin(), palette.end());
    bytes.insert(bytes.end(), pixelData.begin(), pixelData.end());
    return bytes;
}

// A palette of `count` entries where entry i is red i, green 100 + i, blue 200 - i, so every
// index decodes to a colour that names it.
inline Bytes countingPalette(int count)
{
    Bytes palette;
    for (int i = 0; i < count; ++i) {
        palette.insert(palette.end(), {static_cast<unsigned char>(200 - i), static_cast<unsigned char>(100 + i),
                                          static_cast<unsigned char>(i), 0});
    }
    return palette;
}
