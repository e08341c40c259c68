// Turning an image's rows over, top to bottom, in place: for pictures whose rows a file stores
// bottom first where a caller wants the top first, or the other way round.
#pragma once

#include <algorithm>
#include <cstddef>

namespace glintvale {

namespace pixels {

inline void turnRowsOver(unsigned char* rows, std::size_t rowBytes, int count)
{
    for (int top = 0, bottom = count - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(rows + top * rowBytes, rows + (top + 1) * rowBytes, rows + bottom * rowBytes);
    }
}

} // namespace pixels

} // namespace glintvale
