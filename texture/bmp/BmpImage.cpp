#include "bmp/BmpImage.h"

#include "LegacyImage.h"
#include "bmp/BmpLoader.h"

namespace glintvale {

namespace bmp {

std::unique_ptr<Image> decodeImage(FileData& file, ImagePart)
{
    BmpLoader loader;
    return imageFromTexture(loader.load(&file));
}

bool readInfo(FileData& file, ImageInfo& info)
{
    return infoFromDecode(decodeImage, file, info);
}

} // namespace bmp

} // namespace glintvale
