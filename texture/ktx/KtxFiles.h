// The two KTX containers read into one Image: KTX 1 (OpenGL's format, type and internal
// format; either byte order; levels each preceded by their size) and KTX 2 (a Vulkan format,
// a level index, optional Zstandard or zlib supercompression).
#pragma once

#include "FileData.h"
#include "ktx/KtxImage.h"

namespace glintvale {

namespace ktx {

// Reads the header into image and finds every level, checked against the file; `faces` is 6
// when the caller needs a cube map. False, with the reason set, for a file the library does
// not read.
bool readKtx1(const FileData& file, int faces, Image& image);
bool readKtx2(const FileData& file, int faces, Image& image);

} // namespace ktx

} // namespace glintvale
