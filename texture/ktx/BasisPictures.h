// The pictures a Basis container (KTX 2 with BasisLZ, or .basis) codes one by one, decoded
// straight into a picture: ETC1S slices to ETC1 blocks, or with alpha to RGBA texels; UASTC
// pictures' blocks as they are.
#pragma once

#include "Image.h"
#include "blocks/Etc1sCodebooks.h"
#include "ktx/KtxLayout.h"

#include <cstdint>
#include <string>

namespace glintvale {

namespace ktx {

// Makes layout's pictures (found by the container's reader) ETC1S ones coded with `global`,
// alpha slices beside their colour slices where `alpha` says, and checks that each slice can
// hold its blocks. False, with the reason set, for a slice too small for its picture.
bool setEtc1sPictures(const Etc1sGlobalData& global, bool alpha, Layout& layout);

// Decodes every picture of the layout: those the image holds into their place in it; ETC1S
// ones it leaves out (faces, layers and levels) checked and dropped. False, with the reason
// set, for codebooks or slices that do not decode.
bool decodeBasisPictures(const Layout& layout, Image& image);

// Where a picture lies, for reasons: "level 2 face 3", "level 0 layer 1 face 0 slice 2".
std::string pictureName(int level, std::uint32_t layer, int face, int slice);

} // namespace ktx

} // namespace glintvale
