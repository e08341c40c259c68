// Uncompressed pictures under the old DDS header: pixels described by channel masks, and
// 8-bit indices into a 256-entry palette. (DXGI formats and FourCCs with a DXGI twin are read
// through PlainLayouts.h instead.)
#pragma once

#include "FileData.h"
#include "common/MaskedChannel.h"
#include "dds/DdsHeader.h"
#include "dds/PlainTexels.h"

#include <string>

namespace glintvale {

namespace dds {

// The texels of a picture whose pixel format gives a bit count and channel masks, and the
// label that names them. Masks the file states keep the truncating rule its readers show; D3D
// format codes name UNORM pixels, which widen to the nearest step as their DXGI twins do.
// False, with the reason set, for a bit count or masks the library does not read.
bool maskedTexels(const Header& header, Widening widening, PlainTexels& texels, std::string& label);

// The texels of an 8-bit palette-indexed picture: 256 entries of red, green, blue and alpha
// after the header, then the indices. False, with the reason set, when the file ends inside
// the palette or holds nothing after it.
bool paletteTexels(const FileData& file, PlainTexels& texels);

} // namespace dds

} // namespace glintvale
