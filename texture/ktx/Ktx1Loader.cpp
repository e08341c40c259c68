/*
 * Decodes a KTX 1 file's first picture and returns it as a texture the caller then owns.
 */
#include "ktx/Ktx1Loader.h"

#include "TextureFromImage.h"
#include "ImageFormats.h"

namespace glintvale {

Texture* Ktx1Loader::load(FileData* file)
{
    return textureFromImage(ktx::decodeKtx1Image(*file, ImagePart::firstPicture), 0).release();
}

} // namespace glintvale
