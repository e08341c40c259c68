// Textures made from the picture model: what the loaders give, and the channels a caller asks for.
#pragma once

#include "CubeTexture.h"
#include "Image.h"
#include "Texture.h"

#include <memory>

namespace glintvale {

// A texture of the picture's first face, layer and slice: with `channels` 0 as the loaders
// give it (blocks with their levels, plain texels the top level, of the components the picture
// says a texture holds); 1 to 4 as grey, grey and alpha, RGB or RGBA texels of the top level,
// blocks decoded, uploaded as luminance for 1 and 2. Takes the picture's allocation where
// the texture holds all of it. Null, with the reason set, for a null picture or when memory
// runs out.
std::unique_ptr<Texture> textureFromImage(std::unique_ptr<Image> image, int channels);

// The six faces of the picture's first layer with every level: blocks as stored, plain faces
// of the components a texture of the picture holds, top row first. Null, with the reason set,
// for a null picture or one without six faces.
std::unique_ptr<CubeTexture> cubeFromImage(std::unique_ptr<Image> image);

// False, with the reason set, for a picture without the six faces of a cube map.
bool refuseUnlessCube(const Image& image);

// A loader's texture with the channels asked for (1 to 4), its blocks decoded.
std::unique_ptr<Texture> textureWithChannels(std::unique_ptr<Texture> texture, int channels);

} // namespace glintvale
