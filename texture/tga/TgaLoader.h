// Truevision TGA images: colour-mapped, true-colour and greyscale, plain or run-length encoded.
#pragma once

#include "TextureLoader.h"

namespace glintvale {

class TgaLoader : public TextureLoader {
public:
    Texture* load(FileData* file) override;
};

} // namespace glintvale
