#include "tga/TgaImage.h"

#include "LegacyImage.h"
#include "tga/TgaLoader.h"

namespace glintvale {

namespace tga {

std::unique_ptr<Image> decodeImage(FileData& file, ImagePart)
{
    TgaLoader loader;
    return imageFromTexture(loader.load(&file));
}

bool readInfo(FileData& file, ImageInfo& info)
{
    return infoFromDecode(decodeImage, file, info);
}

} // namespace tga

} // namespace glintvale
