// KTX 1 files (.ktx): the first face of the first array layer (of a volume its first slice),
// blocks kept with their levels, plain formats decoded to 8 bits.
#pragma once

#include "Export.h"
#include "TextureLoader.h"

namespace glintvale {

class GLINTVALE_API Ktx1Loader : public TextureLoader {
public:
    Texture* load(FileData* file) override;
};

} // namespace glintvale
