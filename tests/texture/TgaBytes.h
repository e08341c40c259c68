// Builds TGA files byte by byte for the tests: the 18-byte header with the fields the loader
// reads, then the image ID, colour map and pixel data exactly as given.
#pragma once

#include "LoaderTestBytes.h"

struct TgaFields {
    int imageType = 2;
    int pixelDepth = 24;
    int width = 1;
    int height = 1;
    int descriptor = 0;
    int idLength = 0;
    int colourMapLength = 0;
    int colourMapEntrySize = 0;
    // -1: present (1) exactly when the map has entries.
    int colourMapType = -1;
};

inline unsigned char lowByte(int value)
{
    return static_cast<unsigned char>(value & 0xFF);
}

inline unsigned char highByte(int value)
{
    return static_cast<unsigned char>((value >> 8) & 0xFF);
}

// The 18-byte header, then `rest` (image ID, colour map and pixel data) as given.
inline Bytes tgaFile(const TgaFields& f, const Bytes& rest)
{
    const int mapType = f.colourMapType >= 0 ? f.colourMapType : (f.colourMapLength > 0 ? 1 : 0);
    Bytes bytes = {lowByte(f.idLength), lowByte(mapType), lowByte(f.imageType), 0, 0, lowByte(f.colourMapLength),
        highByte(f.colourMapLength), lowByte(f.colourMapEntrySize), 0, 0, 0, 0, lowByte(f.width), highByte(f.width),
        lowByte(f.height), highByte(f.height), lowByte(f.pixelDepth), lowByte(f.descriptor)};
    bytes.reserve(bytes.size() + rest.size());
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

inline TgaFields tgaFields(int imageType, int pixelDepth, int width, int height, int descriptor = 0)
{
    TgaFields f;
    f.imageType = imageType;
    f.pixelDepth = pixelDepth;
    f.width = width;
    f.height = height;
    f.descriptor = descriptor;
    return f;
}
