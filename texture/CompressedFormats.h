// The OpenGL compressed formats whose blocks the library keeps as a file stores them: the
// blocks behind each and what its decoded texels hold.
#pragma once

#include "blocks/BlockLevels.h"

namespace glintvale {

struct CompressedFormat {
    int glFormat;
    const char* name; // as the image tool prints it: "DXT5", "BC7"
    BlockFormat blocks;
    // Bytes per texel of the picture peers show: 1 (grey), 3 (no alpha) or 4.
    int decodedComponents;
};

// Null for a format that is not one of the S3TC, RGTC or BPTC formats.
const CompressedFormat* findCompressedFormat(int glFormat);

} // namespace glintvale
