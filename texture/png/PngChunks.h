// The chunk layer of a PNG file: the signature, every chunk up to IEND with its length, type
// and CRC, the header and palette, and where the image data lies. The rules are those libpng
// applies by default, so that a file loads here exactly when it loads there: critical chunks
// must pass their CRC, ancillary ones are passed over whatever their CRC says, unknown
// critical chunks and misplaced critical ones are refused, and nothing after IEND is read.
#pragma once

#include "png/PngHeader.h"

#include <cstddef>
#include <vector>

namespace glintvale {

class FileData;

// Bytes of the file that belong to the image data.
struct PngDataPiece {
    const unsigned char* bytes;
    std::size_t size;
};

struct PngChunks {
    PngHeader header;
    // Red, green, blue per entry: at most 2^bitDepth entries for palette images.
    const unsigned char* palette = nullptr;
    int paletteEntries = 0;
    // A palette image's tRNS chunk, as libpng takes it: the alpha of the first entries (at
    // most paletteEntries), the rest opaque. Null where there is none it accepts.
    const unsigned char* paletteAlpha = nullptr;
    int paletteAlphaEntries = 0;
    // The first run of consecutive IDAT chunks, whose data is the zlib stream; IDAT chunks
    // after another chunk are passed over.
    std::vector<PngDataPiece> imageData;
    std::size_t imageDataSize = 0;
    long long imageDataStart = 0; // file offset of the first IDAT chunk
};

// Reads the chunks of the PNG file that `file` holds from its read position; false, with the
// reason recorded, for a file libpng would refuse at the chunk level.
bool readPngChunks(const FileData& file, PngChunks& chunks);

// The same up to the first IDAT chunk, whose data is not read: every chunk that says what the
// picture is comes before it. Fills all but the image data.
bool readPngHeaderChunks(const FileData& file, PngChunks& chunks);

} // namespace glintvale
