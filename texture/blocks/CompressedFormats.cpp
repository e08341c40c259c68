/*
 * Maps OpenGL compressed format enums to a block family, signedness, printed name and decoded
 * component count through one constant table. It also asks GLEW whether the current context can
 * take each family's blocks as stored. findCompressedFormat is the lookup the other query builds
 * on.
 */
#include "CompressedFormats.h"

#include <GL/glew.h>

namespace glintvale {

namespace {

// Each entry holds the GL enum, the printed name, the family, the signed flag and the bytes per
// decoded texel. BC4 decodes to 1 byte, BC5 to 3 bytes (red, green and a constant blue), and DXT1
// RGB to 3.
constexpr CompressedFormat formats[] = {
    {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, "DXT1 RGB", BlockFamily::bc1, false, 3},
    {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, "DXT1 RGBA", BlockFamily::bc1, false, 4},
    {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, "DXT3", BlockFamily::bc2, false, 4},
    {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, "DXT5", BlockFamily::bc3, false, 4},
    {GL_COMPRESSED_RED_RGTC1, "BC4", BlockFamily::bc4, false, 1},
    {GL_COMPRESSED_SIGNED_RED_RGTC1, "BC4 SNORM", BlockFamily::bc4, true, 1},
    {GL_COMPRESSED_RG_RGTC2, "BC5", BlockFamily::bc5, false, 3},
    {GL_COMPRESSED_SIGNED_RG_RGTC2, "BC5 SNORM", BlockFamily::bc5, true, 3},
    {GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT, "BC6H UF16", BlockFamily::bc6h, false, 3},
    {GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT, "BC6H SF16", BlockFamily::bc6h, true, 3},
    {GL_COMPRESSED_RGBA_BPTC_UNORM, "BC7", BlockFamily::bc7, false, 4},
};

} // namespace

const CompressedFormat* findCompressedFormat(int glFormat)
{
    // Linear search over the table; a match returns a pointer into the static array, valid for the
    // program's life.
    for (const CompressedFormat& format : formats) {
        if (format.glFormat == glFormat) {
            return &format;
        }
    }
    return nullptr;
}

std::size_t blockBytes(BlockFamily family)
{
    return family == BlockFamily::bc1 || family == BlockFamily::bc4 ? 8 : 16;
}

bool contextTakesCompressedFormat(int glFormat)
{
    const CompressedFormat* format = findCompressedFormat(glFormat);
    if (format == nullptr) {
        return false;
    }
    // The GLEW_ names are flags that glewInit sets for the current context; RGTC counts as present
    // through either its ARB or its EXT extension.
    switch (format->family) {
    case BlockFamily::bc1:
    case BlockFamily::bc2:
    case BlockFamily::bc3: return GLEW_EXT_texture_compression_s3tc;
    case BlockFamily::bc4:
    case BlockFamily::bc5: return GLEW_ARB_texture_compression_rgtc || GLEW_EXT_texture_compression_rgtc;
    case BlockFamily::bc6h:
    case BlockFamily::bc7: return GLEW_ARB_texture_compression_bptc;
    }
    // Reached only for a family the switch does not list.
    return false;
}

} // namespace glintvale
