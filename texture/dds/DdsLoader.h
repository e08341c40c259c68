// DirectDraw Surface files, under the old header or the DX10 header: BC1 to BC7 and ASTC
// blocks as compressed textures with their mipmap chain, and plain pixels (DXGI formats,
// channel masks, luminance, alpha, 8-bit palettes, D3D format codes) decoded to 8-bit textures.
// Arrays, cube maps and volumes give their first 2D slice.
#pragma once

#include "Export.h"
#include "TextureLoader.h"

namespace glintvale {

class GLINTVALE_API DdsLoader : public TextureLoader {
public:
    Texture* load(FileData* file) override;
};

} // namespace glintvale
