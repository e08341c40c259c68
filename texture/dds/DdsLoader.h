// DirectDraw Surface files: S3TC blocks as compressed textures, and the common uncompressed layouts.
#pragma once

#include "TextureLoader.h"

namespace glintvale {

class DdsLoader : public TextureLoader {
public:
    Texture* load(FileData* file) override;
};

} // namespace glintvale
