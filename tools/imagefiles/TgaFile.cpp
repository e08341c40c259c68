/*
 * Assembles a TGA file as its 18-byte header followed by the caller's bytes unchanged. Each header
 * field is cut to one or two little-endian bytes, so out-of-range values wrap instead of failing.
 */
#include "TgaFile.h"

namespace imagefiles {

TgaFields tgaColourMappedFields(int width, int height, int mapLength, int entrySize)
{
    // Aggregate order is imageType, pixelDepth, width, height; 8 bits per index.
    TgaFields fields {tgaColourMapped, 8, width, height};
    fields.colourMapLength = mapLength;
    fields.colourMapEntrySize = entrySize;
    return fields;
}

Bytes tgaFile(const TgaFields& f, const Bytes& rest)
{
    // -1 derives the type, 1 when the map has entries and 0 otherwise; any other value is written
    // as given.
    const int mapType = f.colourMapType >= 0 ? f.colourMapType : (f.colourMapLength > 0 ? 1 : 0);
    // The first map entry's index and the image's x and y origin are left 0.
    Bytes bytes = {lowByte(f.idLength), lowByte(mapType), lowByte(f.imageType), 0, 0, lowByte(f.colourMapLength),
        highByte(f.colourMapLength), lowByte(f.colourMapEntrySize), 0, 0, 0, 0, lowByte(f.width), highByte(f.width),
        lowByte(f.height), highByte(f.height), lowByte(f.pixelDepth), lowByte(f.descriptor)};
    bytes.reserve(bytes.size() + rest.size());
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

} // namespace imagefiles
