// Uncompressed pictures under the old DDS header: pixels described by channel masks, and
// 8-bit indices into a 256-entry palette. (DXGI formats and FourCCs with a DXGI twin are read
// through PlainLayouts.h instead.)
#pragma once

#include "FileData.h"
#include "Texture.h"
#include "dds/DdsHeader.h"

namespace glintvale {

namespace dds {

// The top level of a picture whose pixel format gives a bit count and channel masks.
Texture* loadMaskedPixels(const FileData& file, const Header& header);

// The top level of an 8-bit palette-indexed picture: 256 entries of red, green, blue and
// alpha after the header, then the indices.
Texture* loadPalettePixels(const FileData& file, const Header& header);

} // namespace dds

} // namespace glintvale
