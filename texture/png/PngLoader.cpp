/*
 * Decodes the first picture of a PNG file and releases the resulting texture to the caller.
 */
#include "png/PngLoader.h"

#include "TextureFromImage.h"
#include "ImageFormats.h"

namespace glintvale {

Texture* PngLoader::load(FileData* file)
{
    return textureFromImage(png::decodeImage(*file, ImagePart::firstPicture), 0).release();
}

} // namespace glintvale
