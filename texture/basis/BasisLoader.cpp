#include "basis/BasisLoader.h"

#include "basis/BasisFile.h"
#include "common/LoadRefusal.h"
#include "ktx/KtxTextures.h"

namespace glintvale {

Texture* BasisLoader::load(FileData* file)
{
    clearLoadFailure();
    ktx::Image image;
    return basis::readBasis(*file, 1, image) ? ktx::firstFaceTexture(image) : nullptr;
}

} // namespace glintvale
