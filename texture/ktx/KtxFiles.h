// The two KTX containers read into one Layout: KTX 1 (OpenGL's format, type and internal
// format; either byte order; levels each preceded by their size) and KTX 2 (a Vulkan format,
// a level index, optional Zstandard, zlib or BasisLZ supercompression).
#pragma once

#include "FileData.h"
#include "ImageFormats.h"
#include "ktx/KtxLayout.h"

namespace glintvale {

namespace ktx {

// Reads the headers into layout and finds every level, checked against the file, for the part
// of it the caller decodes (a cube map must be one). Nothing is inflated or decoded. False,
// with the reason set, for a file the library does not read.
bool readKtx1(const FileData& file, ImagePart part, Layout& layout);
bool readKtx2(const FileData& file, ImagePart part, Layout& layout);

} // namespace ktx

} // namespace glintvale
