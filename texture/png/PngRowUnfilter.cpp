/*
 * Walks the passes from pngPasses row by row, unfiltering each row against the one above it and
 * handing it to the placement. Between take calls the state is the current pass, its next row, and
 * a pointer to the row above, which starts each pass as a zero row. Rows are unfiltered in place,
 * or straight into the picture when directRow allows. take unfilters two rows together when they
 * share a filter type, and otherwise one at a time.
 */
#include "png/PngRowUnfilter.h"

#include "common/LoadRefusal.h"
#include "png/PngFilters.h"

#include <functional>

namespace glintvale {

PngRowUnfilter::PngRowUnfilter(const PngHeader& header, PngRowPlacement& placement)
    : header(header)
    , placement(placement)
    , passCount(pngPasses(header, passes))
    , step(header.filterStep())
    , zeros(header.rowBytes(header.width))
    , above(zeros.data())
{
    // Moves past passes too small to hold rows, so that take begins on a pass that has some.
    skipEmptyPasses();
}

void PngRowUnfilter::skipEmptyPasses()
{
    // A pass with no pixels or no rows has no bytes in the data, not even filter bytes; each new
    // pass starts with zeros above, since PNG filters its first row as if a zero row lay before
    // it.
    while (pass < passCount && (passes[pass].width == 0 || row == passes[pass].height)) {
        ++pass;
        row = 0;
        above = zeros.data();
    }
}

bool PngRowUnfilter::refuseFilter(std::uint32_t filter) const
{
    if (passCount == 1) {
        refuseLoad("row %u has filter type %u; PNG has 0 to 4", row, filter);
    } else {
        refuseLoad("row %u of interlace pass %d has filter type %u; PNG has 0 to 4", row, pass + 1, filter);
    }
    return false;
}

// Where row `passRow` of the pass is unfiltered: straight into the picture when its bytes are
// picture bytes, else in place after its filter byte.
unsigned char* PngRowUnfilter::rowOutput(std::uint32_t passRow, unsigned char* data) const
{
    const PngPass& current = passes[pass];
    unsigned char* direct = placement.directRow(current.yStart + passRow * current.yStep);
    return direct != nullptr ? direct : data + 1;
}

bool PngRowUnfilter::take(unsigned char* data, std::size_t size, std::size_t& taken)
{
    unsigned char* const start = data;
    unsigned char* const end = data + size;
    while (!finished()) {
        const PngPass& current = passes[pass];
        const std::size_t rowBytes = header.rowBytes(current.width);
        const std::size_t stride = 1 + rowBytes;
        // Only whole rows are taken: a partial row is left at the end, and taken tells the caller
        // where it starts.
        if (static_cast<std::size_t>(end - data) < stride) {
            break;
        }
        unsigned char* out = rowOutput(row, data);
        unsigned char* next = data + stride;
        // Pairing needs a whole second row of the same pass with the same filter type; if
        // unfilterPngRowPair returns false, the first row is unfiltered alone below.
        if (row + 1 < current.height && static_cast<std::size_t>(end - next) >= stride && next[0] == data[0]) {
            unsigned char* nextOut = rowOutput(row + 1, next);
            if (unfilterPngRowPair(data[0], data + 1, out, next + 1, nextOut, above, rowBytes, step)) {
                placement.put(current, row, out);
                placement.put(current, row + 1, nextOut);
                // The second row of the pair becomes the row above, wherever it was written.
                above = nextOut;
                row += 2;
                data = next + stride;
                skipEmptyPasses();
                continue;
            }
        }
        if (!unfilterPngRow(data[0], data + 1, out, above, rowBytes, step)) {
            // taken stops before the refused row.
            taken = static_cast<std::size_t>(data - start);
            return refuseFilter(data[0]);
        }
        placement.put(current, row, out);
        above = out;
        ++row;
        data = next;
        skipEmptyPasses();
    }
    taken = static_cast<std::size_t>(data - start);
    const std::less<const unsigned char*> before;
    // above may point into data, which the caller may reuse after take returns, so a row above
    // that lies within it is copied to aboveCopy. std::less orders pointers into unrelated
    // buffers, which the built-in < does not promise.
    if (!finished() && !before(above, start) && before(above, end)) {
        aboveCopy.assign(above, above + header.rowBytes(passes[pass].width));
        above = aboveCopy.data();
    }
    return true;
}

} // namespace glintvale
