// PNG decoding of our own: the chunks read and checked as libpng checks them, the image data
// inflated with libdeflate in one call or, for big images, with zlib a band of rows at a time,
// the rows unfiltered and written straight into the picture. Every bit depth is reduced to 8
// bits per sample; a palette's tRNS chunk gives its alpha, colour keys and gamma are not applied.
#pragma once

#include "Image.h"
#include "ImageFormats.h"

#include <cstddef>
#include <memory>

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

// The picture of the PNG file that `file` holds from its read position, or null with the
// reason recorded. Both ways of inflating give the same outcome and reason, except on a
// stream whose run of code lengths reaches past the last one: libdeflate passes over that
// damage, zlib refuses it.
std::unique_ptr<Image> decodePng(const FileData& file, ImagePart part, const PngInflating& inflating = PngInflating {});

// The picture's info from the chunks before the image data; false, with the reason recorded,
// for a file whose chunks up to there decodePng refuses.
bool readPngInfo(const FileData& file, ImageInfo& info);

} // namespace glintvale
