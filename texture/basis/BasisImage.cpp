#include "basis/BasisImage.h"

#include "LegacyImage.h"
#include "basis/BasisFile.h"
#include "basis/BasisLoader.h"
#include "ktx/KtxTextures.h"

namespace glintvale {

namespace basis {

std::unique_ptr<Image> decodeImage(FileData& file, ImagePart part)
{
    if (part == ImagePart::firstCube) {
        ktx::Image image;
        return imageFromCube(readBasis(file, CubeTexture::faceCount, image) ? ktx::cubeTexture(image) : nullptr);
    }
    BasisLoader loader;
    return imageFromTexture(loader.load(&file));
}

bool readInfo(FileData& file, ImageInfo& info)
{
    return infoFromDecode(decodeImage, file, info);
}

} // namespace basis

} // namespace glintvale
