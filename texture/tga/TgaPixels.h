// A TGA file's pixel data, plain or run-length encoded, in any of the four row and column
// orders, decoded into the picture's rows.
#pragma once

#include "pixels/Palette.h"
#include "common/PixelPlane.h"
#include "tga/TgaHeader.h"

namespace glintvale {

class FileData;

// Decodes the pixel data readTgaHeader found into `plane`, which has the header's picture's
// size and channels, writing every byte of it. False, with the reason set, when run-length
// data ends before the last row.
bool decodeTgaPixels(const FileData& file, const TgaHeader& header, const Palette& palette, const PixelPlane& plane);

} // namespace glintvale
