// Basis Universal files (.basis): the first image (or video frame) with its levels, ETC1S
// kept as ETC1 blocks, or decoded to RGBA where it has alpha.
#pragma once

#include "Export.h"
#include "TextureLoader.h"

namespace glintvale {

class GLINTVALE_API BasisLoader : public TextureLoader {
public:
    Texture* load(FileData* file) override;
};

} // namespace glintvale
