/*
 * Decodes a JPEG file's first picture and returns it as a texture the caller then owns.
 */
#include "jpeg/JpegLoader.h"

#include "TextureFromImage.h"
#include "ImageFormats.h"

namespace glintvale {

Texture* JpegLoader::load(FileData* file)
{
    return textureFromImage(jpeg::decodeImage(*file, ImagePart::firstPicture), 0).release();
}

} // namespace glintvale
