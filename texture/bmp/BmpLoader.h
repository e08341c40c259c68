// Windows and OS/2 bitmaps of every header version: 1, 2, 4, 8, 16, 24 and 32 bits, bit
// fields, RLE8 and RLE4.
#pragma once

#include "Export.h"
#include "TextureLoader.h"

namespace glintvale {

class GLINTVALE_API BmpLoader : public TextureLoader {
public:
    Texture* load(FileData* file) override;
};

} // namespace glintvale
