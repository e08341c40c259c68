// Block-compressed texels (S3TC, RGTC, BPTC) exactly as a DDS file stores them, largest
// mipmap level first.
#pragma once

#include "Texture.h"

#include <cstddef>

namespace glintvale {

class CompressedTexture : public Texture {
public:
    // Whether the bound context takes blocks of a format as they are.
    using FormatSupport = bool (*)(int format);

    // Allocates dataSize zero-filled bytes; pixels stays null when that fails.
    CompressedTexture(int width, int height, int components, int format, int levels, int dataSize);

    // Sends the blocks where the context takes them, and texels decoded on the CPU otherwise.
    bool upload(GLenum target, bool mipmaps) override;

    // Bytes of one level of the given size: 4x4 blocks of 8 bytes (DXT1, BC4) or 16 bytes.
    static std::size_t levelSize(int format, int levelWidth, int levelHeight);

    int dataSize = 0;
    // Asked at each upload; a test can swap it to run the decoding path on any driver.
    FormatSupport contextTakes;
};

} // namespace glintvale
