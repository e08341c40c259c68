// Splits a level's rows of blocks into bands and decodes them on several threads at once, for
// levels large enough that the threads pay for themselves.
#pragma once

#include <cstddef>
#include <functional>

namespace glintvale {

// How many threads a decode may use, the caller's included: 1 keeps every decode on the
// caller's thread, 0 (and anything below) the cores the machine has.
void setBandThreads(int count);

// The threads a decode may use as set, 0 resolved to the machine's cores; at least 1.
int bandThreads();

// Levels of fewer texels than this decode on the caller's thread alone: below it, starting a
// thread costs about as much as the work it takes over.
constexpr std::size_t bandedTexelThreshold = 256 * 256;

// Calls decodeRows(first, end) for consecutive ranges of rows that together cover 0..rows
// once each, on up to bandThreads() threads (the caller's among them) when the level has at
// least bandedTexelThreshold texels, else once with the whole range. Returns after every call
// has. A thread that cannot start leaves its share to the others.
void decodeInBands(int rows, std::size_t texels, const std::function<void(int first, int end)>& decodeRows);

} // namespace glintvale
