// Truevision TGA images: colour-mapped, true-colour and greyscale, plain or run-length encoded.
#pragma once

#include "Export.h"
#include "TextureLoader.h"

namespace glintvale {

class GLINTVALE_API TgaLoader : public TextureLoader {
public:
    Texture* load(FileData* file) override;
};

} // namespace glintvale
