// JPEG files through libjpeg, always as 3-component textures.
#pragma once

#include "TextureLoader.h"

namespace glintvale {

class JpegLoader : public TextureLoader {
public:
    Texture* load(FileData* file) override;
};

} // namespace glintvale
