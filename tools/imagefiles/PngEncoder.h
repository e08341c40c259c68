// PNG files encoded in memory by libpng, of every colour type and bit depth.
#pragma once

#include "ImageBytes.h"

#include <vector>

namespace imagefiles {

struct PngOptions {
    int width = 1;
    int height = 1;
    int colorType = 0;
    int bitDepth = 8;
    bool interlaced = false;
    // Red, green, blue per entry.
    Bytes palette;
    // Written as a tRNS chunk when not empty: alpha per palette entry, or one 16-bit
    // colour key (grey, or red, green, blue) as the format stores it.
    Bytes transparency;
};

// samples: one value per sample (width x height x channels), top row first, each within the
// bit depth; palette images give indices.
Bytes encodePng(const std::vector<unsigned>& samples, const PngOptions& options);

} // namespace imagefiles
