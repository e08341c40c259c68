/*
 * Decodes the file's first BMP picture and hands the caller the resulting texture.
 */
#include "bmp/BmpLoader.h"

#include "TextureFromImage.h"
#include "ImageFormats.h"

namespace glintvale {

Texture* BmpLoader::load(FileData* file)
{
    return textureFromImage(bmp::decodeImage(*file, ImagePart::firstPicture), 0).release();
}

} // namespace glintvale
