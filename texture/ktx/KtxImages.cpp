#include "ktx/KtxImages.h"

#include "LegacyImage.h"
#include "ktx/Ktx1Loader.h"
#include "ktx/Ktx2Loader.h"

namespace glintvale {

namespace ktx {

std::unique_ptr<Image> decodeKtx1Image(FileData& file, ImagePart)
{
    Ktx1Loader loader;
    return imageFromTexture(loader.load(&file));
}

std::unique_ptr<Image> decodeKtx2Image(FileData& file, ImagePart)
{
    Ktx2Loader loader;
    return imageFromTexture(loader.load(&file));
}

bool readKtx1Info(FileData& file, ImageInfo& info)
{
    return infoFromDecode(decodeKtx1Image, file, info);
}

bool readKtx2Info(FileData& file, ImageInfo& info)
{
    return infoFromDecode(decodeKtx2Image, file, info);
}

} // namespace ktx

} // namespace glintvale
