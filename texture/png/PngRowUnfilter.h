// The rows of a PNG file's inflated image data unfiltered in the order the data holds them,
// pass after pass, and handed to the picture as they come: the data may arrive whole or in
// pieces of whole rows.
#pragma once

#include "png/PngHeader.h"
#include "png/PngRowPlacement.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace glintvale {

class PngRowUnfilter {
public:
    PngRowUnfilter(const PngHeader& header, PngRowPlacement& placement);

    // Unfilters and places the whole rows at the start of `data` (`size` bytes), the rows that
    // follow the ones taken before, and sets `taken` to their bytes. The bytes of `data` may
    // be overwritten, and may be reused by the caller once this returns. False, with the
    // reason recorded, for a row whose filter type PNG does not have.
    bool take(unsigned char* data, std::size_t size, std::size_t& taken);

    bool finished() const { return pass == passCount; }

    // The bytes of the longest row with its filter byte.
    std::size_t longestRow() const { return 1 + header.rowBytes(header.width); }

private:
    void skipEmptyPasses();
    bool refuseFilter(std::uint32_t filter) const;
    unsigned char* rowOutput(std::uint32_t passRow, unsigned char* data) const;

    const PngHeader& header;
    PngRowPlacement& placement;
    PngPass passes[maxPngPasses];
    int passCount;
    int pass = 0;
    std::uint32_t row = 0; // the next row of the pass
    int step;
    std::vector<unsigned char> zeros; // the row above the first row of each pass
    std::vector<unsigned char> aboveCopy; // the row above when it lay in data the caller reuses
    const unsigned char* above;
};

} // namespace glintvale
