#include "png/PngImage.h"

#include "LegacyImage.h"
#include "png/PngLoader.h"

namespace glintvale {

namespace png {

std::unique_ptr<Image> decodeImage(FileData& file, ImagePart)
{
    PngLoader loader;
    return imageFromTexture(loader.load(&file));
}

bool readInfo(FileData& file, ImageInfo& info)
{
    return infoFromDecode(decodeImage, file, info);
}

} // namespace png

} // namespace glintvale
