// The one picture a BMP, TGA, JPEG or PNG file holds: 8-bit texels of one face, layer and
// level, placed bottom row first as OpenGL takes them, with what a texture made from it keeps.
// A decode and the header-only probe describe a file through it alike, so their infos agree.
#pragma once

#include "Image.h"
#include "ImageFormats.h"

#include <memory>

namespace glintvale {

struct PlainPicture {
    int width = 0;
    int height = 0;
    Channels channels = Channels::rgb;
    // The components a texture made from the picture holds; 0 for the channels' own count.
    int textureComponents = 0;
};

// The picture's image, uninitialised or zeroed; null, with the reason set, when makeImage
// refuses it. For the first picture, which becomes a texture, the texture's bytes count
// against the decode budget too, before anything is decoded.
std::unique_ptr<Image> makePlainImage(const PlainPicture& picture, ImagePart part, bool zeroed);

// The info() of the picture's image, without making it.
ImageInfo plainImageInfo(const PlainPicture& picture);

} // namespace glintvale
