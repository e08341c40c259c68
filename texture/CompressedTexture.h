// S3TC blocks exactly as a DDS file stores them, largest mipmap level first.
#pragma once

#include "Texture.h"

#include <cstddef>

class CompressedTexture : public Texture {
public:
    // Allocates dataSize zero-filled bytes; pixels stays null when that fails.
    CompressedTexture(int width, int height, int components, int format, int levels, int dataSize);

    bool upload(GLenum target, bool mipmaps) override;

    // Bytes of one level of the given size: 4x4 blocks of 8 bytes (DXT1) or 16 bytes.
    static std::size_t levelSize(int format, int levelWidth, int levelHeight);

    int dataSize = 0;
};
