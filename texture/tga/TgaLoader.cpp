/*
 * Loads a TGA file as a texture, built from its first picture.
 */
#include "tga/TgaLoader.h"

#include "TextureFromImage.h"
#include "ImageFormats.h"

namespace glintvale {

Texture* TgaLoader::load(FileData* file)
{
    // release() leaves the caller owning the returned texture.
    return textureFromImage(tga::decodeImage(*file, ImagePart::firstPicture), 0).release();
}

} // namespace glintvale
