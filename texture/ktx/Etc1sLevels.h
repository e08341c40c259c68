// ETC1S pictures that a Basis container (KTX 2 with BasisLZ, or .basis) holds, decoded into
// the KTX image the loaders make textures of: ETC1 blocks, or RGBA texels with alpha.
#pragma once

#include "blocks/Etc1sCodebooks.h"
#include "ktx/KtxImage.h"

#include <vector>

namespace glintvale {

namespace ktx {

// One picture's slices; alpha.size is 0 where the picture has no alpha.
struct Etc1sPicture {
    ByteSpan colour;
    ByteSpan alpha;
};

// Decodes pictures[level * image.faces + face] for every level and face of image (its shape
// already set) into image.transcoded, and points image.stored at them. False, with the reason
// set, for codebooks or slices that do not decode.
bool decodeEtc1sLevels(const Etc1sGlobalData& global, bool alpha, const std::vector<Etc1sPicture>& pictures,
    Image& image);

} // namespace ktx

} // namespace glintvale
