#include "ktx/Ktx2Loader.h"

#include "common/LoadRefusal.h"
#include "ktx/KtxFiles.h"
#include "ktx/KtxTextures.h"

namespace glintvale {

Texture* Ktx2Loader::load(FileData* file)
{
    clearLoadFailure();
    ktx::Image image;
    return ktx::readKtx2(*file, 1, image) ? ktx::firstFaceTexture(image) : nullptr;
}

} // namespace glintvale
