/*
 * Decodes a .basis file, or reads its info, by reading its headers into a KTX layout and then
 * handing that layout to the KTX picture code.
 */
#include "ImageFormats.h"

#include "basis/BasisFile.h"
#include "common/LoadRefusal.h"
#include "ktx/KtxPicture.h"

namespace glintvale {

namespace basis {

std::unique_ptr<Image> decodeImage(FileData& file, ImagePart part)
{
    clearLoadFailure();
    ktx::Layout layout;
    return readBasis(file, part, layout) ? ktx::decodePicture(layout, part) : nullptr;
}

bool readInfo(FileData& file, ImageInfo& info)
{
    ktx::Layout layout;
    return readBasis(file, ImagePart::wholeFile, layout) && ktx::pictureInfo(layout, info);
}

} // namespace basis

} // namespace glintvale
