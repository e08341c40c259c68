#include "ktx/KtxImages.h"

#include "LegacyImage.h"
#include "ktx/Ktx1Loader.h"
#include "ktx/Ktx2Loader.h"
#include "ktx/KtxFiles.h"
#include "ktx/KtxTextures.h"

namespace glintvale {

namespace ktx {

namespace {

std::unique_ptr<glintvale::Image> cubeImage(FileData& file, bool (*read)(const FileData&, int, Image&))
{
    Image image;
    return imageFromCube(read(file, CubeTexture::faceCount, image) ? cubeTexture(image) : nullptr);
}

} // namespace

std::unique_ptr<glintvale::Image> decodeKtx1Image(FileData& file, ImagePart part)
{
    if (part == ImagePart::firstCube) {
        return cubeImage(file, readKtx1);
    }
    Ktx1Loader loader;
    return imageFromTexture(loader.load(&file));
}

std::unique_ptr<glintvale::Image> decodeKtx2Image(FileData& file, ImagePart part)
{
    if (part == ImagePart::firstCube) {
        return cubeImage(file, readKtx2);
    }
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
