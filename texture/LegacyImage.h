// Transitional: pictures of the loaders that still make textures, until each fills the model.
#pragma once

#include "CubeTexture.h"
#include "ImageFormats.h"
#include "Texture.h"

namespace glintvale {

// The texture's picture as the model holds it (it takes the texture); null for null.
std::unique_ptr<Image> imageFromTexture(Texture* texture);

// The cube map's faces as the model holds them (it takes the cube); null for null.
std::unique_ptr<Image> imageFromCube(CubeTexture* cube);

// The info of the whole decode.
bool infoFromDecode(std::unique_ptr<Image> (*decode)(FileData&, ImagePart), FileData& file, ImageInfo& info);

} // namespace glintvale
