#include "dds/DdsImage.h"

#include "LegacyImage.h"
#include "dds/DdsCube.h"
#include "dds/DdsLoader.h"

namespace glintvale {

namespace dds {

std::unique_ptr<Image> decodeImage(FileData& file, ImagePart part)
{
    if (part == ImagePart::firstCube) {
        return imageFromCube(loadCube(file));
    }
    DdsLoader loader;
    return imageFromTexture(loader.load(&file));
}

bool readInfo(FileData& file, ImageInfo& info)
{
    return infoFromDecode(decodeImage, file, info);
}

} // namespace dds

} // namespace glintvale
