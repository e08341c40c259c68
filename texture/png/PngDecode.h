// PNG decoding of our own: the chunks read and checked as libpng checks them, the image data
// inflated with libdeflate in one call or, for big images, with zlib a band of rows at a time,
// the rows unfiltered and written straight into the texture. Every bit depth is reduced to 8
// bits per sample; transparency chunks and gamma are not applied.
#pragma once

#include "Texture.h"

#include <cstddef>

namespace glintvale {

class FileData;

struct PngInflating {
    // Image data that inflates to at most this many bytes (and, when split over chunks, is
    // no longer) is inflated in one call, the fastest way; larger image data streams, so that
    // the image is not held twice.
    std::size_t wholeLimit = std::size_t { 64 } << 20;
    // The band of inflated rows streaming works on; at least two of the longest rows.
    std::size_t bandBytes = std::size_t { 1 } << 20;
};

// The texture of the PNG file that `file` holds from its read position, or null with the
// reason recorded. Both ways of inflating give the same outcome and reason, except on a
// stream whose run of code lengths reaches past the last one: libdeflate passes over that
// damage, zlib refuses it.
Texture* decodePng(const FileData& file, const PngInflating& inflating = PngInflating {});

} // namespace glintvale
