// KTX 2 files (.ktx2): the first face of the first array layer, blocks kept with their
// levels, plain formats decoded to 8 bits.
#pragma once

#include "TextureLoader.h"

namespace glintvale {

class Ktx2Loader : public TextureLoader {
public:
    Texture* load(FileData* file) override;
};

} // namespace glintvale
