// PNG files as 1-, 3- or 4-component textures: chunks, inflate (libdeflate, or zlib a band at
// a time for big images), unfiltering and row placement of our own, with the outcome
// libpng's reading gives.
#pragma once

#include "Export.h"
#include "TextureLoader.h"

namespace glintvale {

class GLINTVALE_API PngLoader : public TextureLoader {
public:
    Texture* load(FileData* file) override;
};

} // namespace glintvale
