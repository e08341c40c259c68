// KTX 2 files (.ktx2): the first face of the first array layer (of a volume its first slice),
// blocks kept with their levels, plain formats decoded to 8 bits.
#pragma once

#include "Export.h"
#include "TextureLoader.h"

namespace glintvale {

class GLINTVALE_API Ktx2Loader : public TextureLoader {
public:
    Texture* load(FileData* file) override;
};

} // namespace glintvale
