// KTX 1 and KTX 2 files as the picture model, and their headers alone.
#pragma once

#include "common/InternalApi.h"
#include "ImageFormats.h"

namespace glintvale {

namespace ktx {

// Null, with the reason set, for a file the library does not read.
GLINTVALE_INTERNAL_API std::unique_ptr<Image> decodeKtx1Image(FileData& file, ImagePart part);
GLINTVALE_INTERNAL_API std::unique_ptr<Image> decodeKtx2Image(FileData& file, ImagePart part);

// False, with the reason set, when the headers are refused.
bool readKtx1Info(FileData& file, ImageInfo& info);
bool readKtx2Info(FileData& file, ImageInfo& info);

} // namespace ktx

} // namespace glintvale
