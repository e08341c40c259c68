// PNG files as the picture model, and their headers alone.
#pragma once

#include "common/InternalApi.h"
#include "ImageFormats.h"

namespace glintvale {

namespace png {

// Null, with the reason set, for a file the library does not read.
GLINTVALE_INTERNAL_API std::unique_ptr<Image> decodeImage(FileData& file, ImagePart part);

// False, with the reason set, when the headers are refused.
bool readInfo(FileData& file, ImageInfo& info);

} // namespace png

} // namespace glintvale
