/*
 * Each entry point calls clearLoadFailure before decoding or reading headers, so a reason left by
 * an earlier load is not mistaken for this one's.
 */
#include "ImageFormats.h"

#include "common/LoadRefusal.h"
#include "png/PngDecode.h"

namespace glintvale {

namespace png {

std::unique_ptr<Image> decodeImage(FileData& file, ImagePart part)
{
    clearLoadFailure();
    return decodePng(file, part);
}

bool readInfo(FileData& file, ImageInfo& info)
{
    clearLoadFailure();
    return readPngInfo(file, info);
}

} // namespace png

} // namespace glintvale
