// The OpenGL compressed formats whose blocks the library keeps as a file stores them: the
// blocks behind each and what its decoded texels hold.
#pragma once

#include "common/InternalApi.h"
#include "blocks/BlockLevels.h"

#include <string>

namespace glintvale {

// UASTC LDR 4x4 blocks (16 bytes each), kept as stored and sent as ASTC 4x4 or BC7 blocks or
// decoded texels. No OpenGL enum names them: the value lies above every one.
constexpr int uastc4x4Format = 0x7F000001;

struct CompressedFormat {
    int glFormat;
    const char* name; // as the image tool prints it: "DXT5", "BC7", "ASTC 6x6"
    BlockFormat blocks;
    // Bytes per texel of the picture peers show: 1 (grey), 3 (no alpha) or 4.
    int decodedComponents;
    // The format the blocks are sent to a driver as: ETC1 as ETC2 RGB8, its superset, which
    // desktop drivers take; sRGB forms as their UNORM twins, since they read as stored.
    int sentFormat;
};

// Null for a format that is not one of the S3TC, RGTC, BPTC, ETC, EAC, 2D ASTC or UASTC formats.
GLINTVALE_INTERNAL_API const CompressedFormat* findCompressedFormat(int glFormat);

// The components a compressed texture of this format reports: BC1 as RGB whatever its alpha
// mode, the others as their decoded texels hold them.
GLINTVALE_INTERNAL_API int textureComponents(const CompressedFormat& format);

// The format a texture of these blocks holds: sRGB forms as their UNORM twins, since the
// library reads every format's texels as stored.
GLINTVALE_INTERNAL_API int linearFormat(const CompressedFormat& format);

// The format's name as the picture model gives it ("BC7_UNORM", "ETC2_RGB8_SRGB", "ASTC_6x6").
std::string modelFormatName(const CompressedFormat& format);

// Why a compressed format the library knows of cannot be decoded (3D ASTC); null otherwise.
GLINTVALE_INTERNAL_API const char* undecodableFormatReason(int glFormat);

} // namespace glintvale
