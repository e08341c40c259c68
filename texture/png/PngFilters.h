// PNG's five row filters undone: None, Sub, Up, Average and Paeth, each byte predicted from
// the byte `step` back in its row (the same sample of the pixel before), the byte above it and
// the byte above that one.
#pragma once

#include <cstddef>

namespace glintvale {

// Reverses filter type `filter` on a row of `bytes` bytes: `in` holds the filtered bytes, `out`
// receives the row (it may be `in` itself) and `above` is the row above, already unfiltered
// (all zero for the first row of a pass). `step` is 1, 2, 3, 4, 6 or 8. False for a filter
// type PNG does not have.
bool unfilterPngRow(unsigned filter, const unsigned char* in, unsigned char* out, const unsigned char* above,
    std::size_t bytes, int step);

// Two consecutive rows with the same filter type unfiltered together, `in1`'s row above being
// `out0`: faster where the work allows it (Average and Paeth on pixels of 3 or 4 bytes), and
// false, with nothing written, where it does not.
bool unfilterPngRowPair(unsigned filter, const unsigned char* in0, unsigned char* out0, const unsigned char* in1,
    unsigned char* out1, const unsigned char* above, std::size_t bytes, int step);

} // namespace glintvale
