// The pictures of a read KTX or Basis layout in the picture model: every face, layer, slice
// and level the part of the file holds, levels inflated and Basis pictures decoded straight
// into their place; and the info a whole-file decode gives, from the layout alone.
#pragma once

#include "Image.h"
#include "ImageFormats.h"
#include "ktx/KtxLayout.h"

#include <memory>

namespace glintvale {

namespace ktx {

// The picture a part of the layout's file makes: a texture's (the first face of the first
// layer, of a volume its first slice; blocks with every level, plain texels the top one), the
// first cube map's six faces with every level, or everything a whole-file picture holds.
Image::Shape pictureShape(const Layout& layout, ImagePart part);

// Null, with the reason set, when the picture is refused (its shape, the decode budget, the
// inflation budget) or its data does not decode. Supercompressed levels are checked to inflate
// to their stated sizes before room is made for the picture.
std::unique_ptr<Image> decodePicture(const Layout& layout, ImagePart part);

// What decodePicture(layout, ImagePart::wholeFile)->info() gives for data that decodes. False,
// with the reason set, for a shape the library refuses.
bool pictureInfo(const Layout& layout, ImageInfo& info);

} // namespace ktx

} // namespace glintvale
