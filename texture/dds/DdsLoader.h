// DirectDraw Surface files: S3TC blocks as compressed textures, and the common uncompressed layouts.
#pragma once

#include "Export.h"
#include "TextureLoader.h"

namespace glintvale {

class GLINTVALE_API DdsLoader : public TextureLoader {
public:
    Texture* load(FileData* file) override;
};

} // namespace glintvale
