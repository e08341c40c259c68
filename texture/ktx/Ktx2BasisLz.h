// The BasisLZ part of a KTX 2 file: its supercompression global data (the ETC1S codebooks,
// the slice tables and one description per image) and the slices within each level.
#pragma once

#include "ImageFormats.h"
#include "blocks/Etc1sCodebooks.h"
#include "ktx/KtxLayout.h"

#include <vector>

namespace glintvale {

namespace ktx {

// Finds the slices of every picture the part decodes (the first layer's faces of every level;
// for the whole file every layer, but of a video of P-frames its first) and makes them the
// layout's ETC1S pictures. globalData lies within the file; levels[level] is where the level
// index puts each level. Nothing is decoded. False, with the reason set, when the global data
// or a slice's place is refused.
bool readBasisLzLevels(ByteSpan globalData, const std::vector<ByteSpan>& levels, bool alpha, ImagePart part,
    Layout& layout);

} // namespace ktx

} // namespace glintvale
