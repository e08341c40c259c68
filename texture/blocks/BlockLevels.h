// Walks whole levels of blocks of any family: their size, and their texels decoded. For the
// image tool and for uploads to drivers that cannot take the blocks.
#pragma once

#include "common/InternalApi.h"
#include <cstddef>

namespace glintvale {

enum class BlockFamily {
    bc1, bc2, bc3, bc4, bc5, bc6h, bc7,
    etc1, etc2, etc2Eac, eacR11, eacRg11,
    astc,
    uastc, // UASTC LDR 4x4, shown as libastcenc shows its lossless ASTC 4x4 repack
};

// A family with the variant its decoder needs to know.
struct BlockFormat {
    BlockFamily family;
    bool isSigned = false; // BC4, BC5, BC6H, EAC R11 and RG11
    bool hasAlpha = false; // BC1: the three-colour mode's fourth code is transparent; ETC2: punch-through alpha
    int blockWidth = 4;    // texels a block covers: 4x4 but for ASTC (4x4 to 12x12)
    int blockHeight = 4;
};

// 8 bytes for BC1, BC4, ETC1, ETC2 without EAC alpha and EAC R11; 16 for the others.
std::size_t blockBytes(BlockFamily family);

// Bytes of one level of width x height texels; a dimension below 1 counts as 1.
GLINTVALE_INTERNAL_API std::size_t levelBytes(const BlockFormat& format, int width, int height);

// One block to blockWidth x blockHeight RGBA texels (4 bytes each), rows in the order the
// block stores them.
void decodeBlock(const BlockFormat& format, const unsigned char* block, unsigned char* rgba);

// Decodes one level of width x height texels into out, components bytes per texel (1: the
// first channel, 3: red, green and blue, 4: with alpha), rows in the order the blocks store
// them. blocks holds levelBytes(format, width, height) bytes. Null when every block decoded as
// its format defines; otherwise why not. Every texel is written either way: ASTC blocks with
// HDR end points, and a whole ASTC level the decoder had no memory for, show the LDR error
// colour (opaque magenta).
GLINTVALE_INTERNAL_API const char* decodeBlockLevel(const BlockFormat& format, int width, int height,
    const unsigned char* blocks, unsigned char* out, int components);

} // namespace glintvale
