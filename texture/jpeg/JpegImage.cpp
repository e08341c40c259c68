#include "jpeg/JpegImage.h"

#include "LegacyImage.h"
#include "jpeg/JpegLoader.h"

namespace glintvale {

namespace jpeg {

std::unique_ptr<Image> decodeImage(FileData& file, ImagePart)
{
    JpegLoader loader;
    return imageFromTexture(loader.load(&file));
}

bool readInfo(FileData& file, ImageInfo& info)
{
    return infoFromDecode(decodeImage, file, info);
}

} // namespace jpeg

} // namespace glintvale
