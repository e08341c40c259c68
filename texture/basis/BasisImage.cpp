#include "basis/BasisImage.h"

#include "LegacyImage.h"
#include "basis/BasisLoader.h"

namespace glintvale {

namespace basis {

std::unique_ptr<Image> decodeImage(FileData& file, ImagePart)
{
    BasisLoader loader;
    return imageFromTexture(loader.load(&file));
}

bool readInfo(FileData& file, ImageInfo& info)
{
    return infoFromDecode(decodeImage, file, info);
}

} // namespace basis

} // namespace glintvale
