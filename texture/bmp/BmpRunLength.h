// Run-length encoded bitmap rows (RLE8, or RLE4 with two pixels a byte), with end-of-line,
// end-of-bitmap and delta escapes.
#pragma once

#include "bmp/BmpPalette.h"

namespace glintvale {

class FileData;
class PictureRows;
struct BmpHeader;

// Decodes from the file's read position. Pixels beyond the width are dropped and rows no
// escape reaches keep what the picture held. False, with the reason recorded, when the data
// ends before the end-of-bitmap escape or the last row.
bool decodeBmpRunLength(FileData& file, const BmpHeader& header, const Palette& palette, const PictureRows& rows);

} // namespace glintvale
