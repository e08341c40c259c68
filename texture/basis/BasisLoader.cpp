/*
 * Loads a .basis file's first picture as a texture, which the caller then owns.
 */
#include "basis/BasisLoader.h"

#include "TextureFromImage.h"
#include "ImageFormats.h"

namespace glintvale {

Texture* BasisLoader::load(FileData* file)
{
    return textureFromImage(basis::decodeImage(*file, ImagePart::firstPicture), 0).release();
}

} // namespace glintvale
