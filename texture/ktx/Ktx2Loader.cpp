/*
 * Loads a KTX 2 file as a Texture from its first picture; the caller owns the returned pointer.
 */
#include "ktx/Ktx2Loader.h"

#include "TextureFromImage.h"
#include "ImageFormats.h"

namespace glintvale {

Texture* Ktx2Loader::load(FileData* file)
{
    return textureFromImage(ktx::decodeKtx2Image(*file, ImagePart::firstPicture), 0).release();
}

} // namespace glintvale
