// JPEG files through libjpeg, always as 3-component textures (grey and CMYK as RGB).
#pragma once

#include "Export.h"
#include "TextureLoader.h"

namespace glintvale {

class GLINTVALE_API JpegLoader : public TextureLoader {
public:
    Texture* load(FileData* file) override;
};

} // namespace glintvale
