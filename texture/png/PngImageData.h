// The image data of a PNG file: the zlib stream of its IDAT chunks, checked before inflating,
// inflated with libdeflate in one call into a buffer of exactly the size the header implies
// (every row of every pass with its filter byte), and the rules every way of inflating it
// shares at the stream's end.
#pragma once

#include "png/PngChunks.h"

#include <cstddef>
#include <cstdint>

namespace glintvale {

// What can be told before inflating: enough bytes for a zlib stream, rows of `size` bytes
// that deflate could reach from them, and a zlib header for deflate data without a preset
// dictionary. False with the reason recorded.
bool checkPngImageDataStart(const PngChunks& chunks, std::size_t size);

// Inflated bytes past which a stream is refused rather than its surplus ignored.
std::uint64_t pngInflatedLimit(std::size_t size);

// A stream that ended after `produced` bytes with `trailing` bytes of image data after it:
// false, with the reason recorded, when it lacks its Adler-32 checksum (whose value is not
// checked: the chunk CRCs guard the data) or holds fewer bytes than the rows need.
bool checkPngStreamEnd(const PngChunks& chunks, std::size_t trailing, std::uint64_t produced, std::size_t size);

// The reasons for a stream that is damaged or cut short, and for one past pngInflatedLimit.
std::nullptr_t refusePngStreamDamaged(const PngChunks& chunks);
std::nullptr_t refusePngStreamOverLimit(const PngChunks& chunks, std::size_t size);

// The inflated rows (free with std::free), or null: with the reason recorded for a stream
// that is damaged, cut short or too short; with nothing recorded and `overflowed` set for one
// that holds more than `size` bytes, whose surplus a buffer of `size` cannot tell apart.
// Call after checkPngImageDataStart.
unsigned char* inflatePngImageData(const PngChunks& chunks, std::size_t size, bool& overflowed);

} // namespace glintvale
