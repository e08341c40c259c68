// PNG files through libpng, as 1-, 3- or 4-component textures.
#pragma once

#include "Export.h"
#include "TextureLoader.h"

namespace glintvale {

class GLINTVALE_API PngLoader : public TextureLoader {
public:
    Texture* load(FileData* file) override;
};

} // namespace glintvale
