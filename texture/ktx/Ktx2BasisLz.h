// The BasisLZ part of a KTX 2 file: its supercompression global data (the ETC1S codebooks,
// the slice tables and one description per image) and the slices within each level.
#pragma once

#include "FileData.h"
#include "blocks/Etc1sCodebooks.h"
#include "ktx/KtxImage.h"

#include <cstdint>
#include <vector>

namespace glintvale {

namespace ktx {

// Decodes the first array layer's faces of every level. globalData lies within the file;
// levels[level] is where the level index puts each level. False, with the reason set, when
// the global data or a slice does not decode.
bool readBasisLzLevels(ByteSpan globalData, const std::vector<ByteSpan>& levels, bool alpha, Image& image);

} // namespace ktx

} // namespace glintvale
