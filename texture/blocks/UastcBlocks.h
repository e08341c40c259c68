// UASTC LDR 4x4 blocks repacked as the GPU formats they were designed to become: standard
// ASTC 4x4 blocks, losslessly, and BC7 blocks. A block that is not valid UASTC becomes a
// block that decodes to the ASTC error colour, opaque magenta, in either.
#pragma once

#include "common/InternalApi.h"
#include <cstddef>

namespace glintvale {

void uastcToAstc(const unsigned char* uastc, unsigned char* astc);

void uastcToBc7(const unsigned char* uastc, unsigned char* bc7);

// The block's 4x4 RGBA texels, rows top first, exactly as an ASTC decoder shows its repack.
void uastcToRgba(const unsigned char* uastc, unsigned char* rgba);

// Every block of a level, 16 bytes each way.
GLINTVALE_INTERNAL_API void uastcLevelToAstc(const unsigned char* uastc, std::size_t blocks, unsigned char* astc);
GLINTVALE_INTERNAL_API void uastcLevelToBc7(const unsigned char* uastc, std::size_t blocks, unsigned char* bc7);

} // namespace glintvale
