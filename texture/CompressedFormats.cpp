/*
 * Maps an OpenGL compressed-format value to a constant table entry that gives its printed name,
 * its block layout and how many components its decoded texels hold. The lookup scans the table in
 * order, and the entries have static storage, so a returned pointer stays valid for the program's
 * life.
 */
#include "CompressedFormats.h"

#include <GL/glew.h>

namespace glintvale {

namespace {

// Components follow what is decoded rather than what is stored: BC5 holds two channels but decodes
// to 3.
constexpr CompressedFormat formats[] = {
    {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, "DXT1 RGB", {BlockFamily::bc1}, 3},
    {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, "DXT1 RGBA", {BlockFamily::bc1, false, true}, 4},
    {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, "DXT3", {BlockFamily::bc2}, 4},
    {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, "DXT5", {BlockFamily::bc3}, 4},
    {GL_COMPRESSED_RED_RGTC1, "BC4", {BlockFamily::bc4}, 1},
    {GL_COMPRESSED_SIGNED_RED_RGTC1, "BC4 SNORM", {BlockFamily::bc4, true}, 1},
    {GL_COMPRESSED_RG_RGTC2, "BC5", {BlockFamily::bc5}, 3},
    {GL_COMPRESSED_SIGNED_RG_RGTC2, "BC5 SNORM", {BlockFamily::bc5, true}, 3},
    {GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT, "BC6H UF16", {BlockFamily::bc6h}, 3},
    {GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT, "BC6H SF16", {BlockFamily::bc6h, true}, 3},
    {GL_COMPRESSED_RGBA_BPTC_UNORM, "BC7", {BlockFamily::bc7}, 4},
};

} // namespace

// A linear search, which is enough for eleven entries.
const CompressedFormat* findCompressedFormat(int glFormat)
{
    for (const CompressedFormat& format : formats) {
        if (format.glFormat == glFormat) {
            return &format;
        }
    }
    return nullptr;
}

} // namespace glintvale
