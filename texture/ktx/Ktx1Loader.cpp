#include "ktx/Ktx1Loader.h"

#include "common/LoadRefusal.h"
#include "ktx/KtxFiles.h"
#include "ktx/KtxTextures.h"

namespace glintvale {

Texture* Ktx1Loader::load(FileData* file)
{
    clearLoadFailure();
    ktx::Image image;
    return ktx::readKtx1(*file, 1, image) ? ktx::firstFaceTexture(image) : nullptr;
}

} // namespace glintvale
