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

// A level's work counts its texels, times slowBlockWeight for the families whose blocks take
// several times as long to decode (BC6H, BC7, ASTC: 10 to 30 ns a texel, against 1 to 3).
constexpr std::size_t slowBlockWeight = 4;

// An uncompressed pixel (a palette look-up, a channel swap) takes about a quarter of a cheap
// block's time a texel: its work is the pixel count over this.
constexpr std::size_t plainPixelShare = 4;

// Less work than this stays on the caller's thread: a 512x512 BC1 level or a 256x256 BC7 one
// takes about a millisecond, well above the 30 to 50 microseconds it costs to start and join a
// thread; at a quarter of that size the threads no longer paid off on a busy machine.
constexpr std::size_t bandedWorkThreshold = 512 * 512;

// Calls decodeRows(first, end) for consecutive ranges of rows that together cover 0..rows
// once each, on up to bandThreads() threads (the caller's among them) when the work is at
// least bandedWorkThreshold, else once with the whole range. Returns after every call has. A
// thread that cannot start leaves its share to the others.
void decodeInBands(int rows, std::size_t work, const std::function<void(int first, int end)>& decodeRows);

} // namespace glintvale
