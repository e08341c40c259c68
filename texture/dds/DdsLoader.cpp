/*
 * Loads a DDS file as a texture by decoding only its first picture and turning that image into
 * one.
 */
#include "dds/DdsLoader.h"

#include "TextureFromImage.h"
#include "ImageFormats.h"

namespace glintvale {

Texture* DdsLoader::load(FileData* file)
{
    return textureFromImage(dds::decodeImage(*file, ImagePart::firstPicture), 0).release();
}

} // namespace glintvale
