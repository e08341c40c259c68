// Windows bitmaps with the 40-byte info header: 1, 2, 4, 8, 24 and 32 bits, RLE8 and RLE4.
#pragma once

#include "TextureLoader.h"

class BmpLoader : public TextureLoader {
public:
    Texture* load(FileData* file) override;
};
