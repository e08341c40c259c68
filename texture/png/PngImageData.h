// The image data of a PNG file inflated with libdeflate into a buffer of exactly the size the
// header implies: every row of every pass with its filter byte.
#pragma once

#include "png/PngChunks.h"

#include <cstddef>

namespace glintvale {

// The inflated rows (free with std::free), or null with the reason recorded: a stream that is
// damaged, cut short, or holds fewer bytes than `size`. Bytes past `size` are ignored, as is
// the stream's Adler-32 checksum (the chunk CRCs already guard the data).
unsigned char* inflatePngImageData(const PngChunks& chunks, std::size_t size);

} // namespace glintvale
