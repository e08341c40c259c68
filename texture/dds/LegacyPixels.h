// Uncompressed pictures under the old DDS header: pixels described by channel masks, and
// 8-bit indices into a 256-entry palette. (DXGI formats and FourCCs with a DXGI twin are read
// through PlainLayouts.h instead.)
#pragma once

#include "FileData.h"
#include "Texture.h"
#include "common/MaskedChannel.h"
#include "dds/DdsHeader.h"

namespace glintvale {

namespace dds {

// The top level of a picture whose pixel format gives a bit count and channel masks. Masks
// the file states keep the truncating rule its readers show; D3D format codes name UNORM
// pixels, which widen to the nearest step as their DXGI twins do.
Texture* loadMaskedPixels(const FileData& file, const Header& header, Widening widening);

// The top level of an 8-bit palette-indexed picture: 256 entries of red, green, blue and
// alpha after the header, then the indices.
Texture* loadPalettePixels(const FileData& file, const Header& header);

} // namespace dds

} // namespace glintvale
