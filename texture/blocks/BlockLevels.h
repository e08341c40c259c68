// Walks whole levels of 4x4 blocks of any family: their size, and their texels decoded. For
// the image tool and for uploads to drivers that cannot take the blocks.
#pragma once

#include <cstddef>

namespace glintvale {

enum class BlockFamily { bc1, bc2, bc3, bc4, bc5, bc6h, bc7 };

// A family with the variant its decoder needs to know.
struct BlockFormat {
    BlockFamily family;
    bool isSigned = false; // BC4, BC5, BC6H
    bool hasAlpha = false; // BC1: the three-colour mode's fourth code is transparent
};

// 8 bytes for BC1 and BC4, 16 for the others.
std::size_t blockBytes(BlockFamily family);

// Bytes of one level of width x height texels; a dimension below 1 counts as 1.
std::size_t levelBytes(BlockFamily family, int width, int height);

// One block to 16 RGBA texels (64 bytes), rows in the order the block stores them.
void decodeBlock(const BlockFormat& format, const unsigned char* block, unsigned char* rgba);

// Decodes one level of width x height texels into out, components bytes per texel (1: the
// first channel, 3: red, green and blue, 4: with alpha), rows in the order the blocks store
// them. blocks holds levelBytes(format.family, width, height) bytes.
void decodeBlockLevel(const BlockFormat& format, int width, int height, const unsigned char* blocks,
    unsigned char* out, int components);

} // namespace glintvale
