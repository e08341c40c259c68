// Where a file's stored rows land in a picture whose row 0 is the bottom: the one row
// placement of the BMP, TGA, JPEG and PNG readers (DDS keeps its stored order).
#pragma once

#include "common/PixelPlane.h"

#include <cstddef>

namespace glintvale {

class PictureRows {
public:
    // firstRowIsTop: the file's first stored row is the top of the picture.
    PictureRows(const PixelPlane& plane, bool firstRowIsTop)
        : plane(plane)
        , firstRowIsTop(firstRowIsTop)
    {
    }

    int count() const { return plane.height; }
    std::size_t bytesPerRow() const { return plane.rowBytes(); }
    int components() const { return plane.components; }

    // The bytes that stored row `stored` (0 .. count()-1) fills.
    unsigned char* row(int stored) const
    {
        const int placed = firstRowIsTop ? plane.height - 1 - stored : stored;
        return plane.pixels + static_cast<std::size_t>(placed) * plane.rowBytes();
    }

private:
    PixelPlane plane;
    bool firstRowIsTop;
};

} // namespace glintvale
