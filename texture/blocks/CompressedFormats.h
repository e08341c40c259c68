// The OpenGL compressed formats whose blocks the library keeps as a file stores them: the
// block family behind each, what its decoded texels hold, and whether a driver can take them.
#pragma once

#include <cstddef>

namespace glintvale {

enum class BlockFamily { bc1, bc2, bc3, bc4, bc5, bc6h, bc7 };

struct CompressedFormat {
    int glFormat;
    const char* name; // as the image tool prints it: "DXT5", "BC7"
    BlockFamily family;
    bool isSigned;
    // Bytes per texel of the picture peers show: 1 (grey), 3 (no alpha) or 4.
    int decodedComponents;
};

// Null for a format that is not one of the S3TC, RGTC or BPTC formats.
const CompressedFormat* findCompressedFormat(int glFormat);

// 8 bytes for BC1 and BC4, 16 for the others.
std::size_t blockBytes(BlockFamily family);

// Whether the current context has the extension that takes blocks of this format unchanged.
// Needs glewInit to have run; false for an unknown format.
bool contextTakesCompressedFormat(int glFormat);

} // namespace glintvale
