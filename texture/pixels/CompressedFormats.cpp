/*
 * Describes each block-compressed format the library knows, keyed by its OpenGL format number,
 * from one constant table. findCompressedFormat finds an entry. textureComponents, linearFormat
 * and modelFormatName then derive from that entry the component count a texture keeps, the
 * non-sRGB format number and a model-style name. undecodableFormatReason gives a refusal message
 * for 3D ASTC numbers, which the table does not hold.
 */
#include "pixels/CompressedFormats.h"

#include "pixels/GlFormatNumbers.h"

namespace glintvale {

namespace {

// 2D ASTC entries are unsigned with the alpha flag unset, and differ only in the block footprint
// given as the two last values.
constexpr BlockFormat astc(int blockWidth, int blockHeight)
{
    return {BlockFamily::astc, false, false, blockWidth, blockHeight};
}

// Each entry gives the format's number, a display name, its block description (family, then the
// signed and alpha flags, then ASTC's block width and height), a component count, and the number
// it is sent as. An sRGB entry names its linear counterpart as the sent number, which is how
// linearFormat and modelFormatName recognise it. ETC1 and UASTC are sent as other formats without
// being sRGB.
constexpr CompressedFormat formats[] = {
    {glenum::COMPRESSED_RGB_S3TC_DXT1_EXT, "DXT1 RGB", {BlockFamily::bc1}, 3, glenum::COMPRESSED_RGB_S3TC_DXT1_EXT},
    {glenum::COMPRESSED_RGBA_S3TC_DXT1_EXT, "DXT1 RGBA", {BlockFamily::bc1, false, true}, 4, glenum::COMPRESSED_RGBA_S3TC_DXT1_EXT},
    {glenum::COMPRESSED_RGBA_S3TC_DXT3_EXT, "DXT3", {BlockFamily::bc2}, 4, glenum::COMPRESSED_RGBA_S3TC_DXT3_EXT},
    {glenum::COMPRESSED_RGBA_S3TC_DXT5_EXT, "DXT5", {BlockFamily::bc3}, 4, glenum::COMPRESSED_RGBA_S3TC_DXT5_EXT},
    {glenum::COMPRESSED_SRGB_S3TC_DXT1_EXT, "DXT1 RGB sRGB", {BlockFamily::bc1}, 3, glenum::COMPRESSED_RGB_S3TC_DXT1_EXT},
    {glenum::COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT, "DXT1 RGBA sRGB", {BlockFamily::bc1, false, true}, 4,
        glenum::COMPRESSED_RGBA_S3TC_DXT1_EXT},
    {glenum::COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, "DXT3 sRGB", {BlockFamily::bc2}, 4, glenum::COMPRESSED_RGBA_S3TC_DXT3_EXT},
    {glenum::COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, "DXT5 sRGB", {BlockFamily::bc3}, 4, glenum::COMPRESSED_RGBA_S3TC_DXT5_EXT},
    {glenum::COMPRESSED_RED_RGTC1, "BC4", {BlockFamily::bc4}, 1, glenum::COMPRESSED_RED_RGTC1},
    {glenum::COMPRESSED_SIGNED_RED_RGTC1, "BC4 SNORM", {BlockFamily::bc4, true}, 1, glenum::COMPRESSED_SIGNED_RED_RGTC1},
    {glenum::COMPRESSED_RG_RGTC2, "BC5", {BlockFamily::bc5}, 3, glenum::COMPRESSED_RG_RGTC2},
    {glenum::COMPRESSED_SIGNED_RG_RGTC2, "BC5 SNORM", {BlockFamily::bc5, true}, 3, glenum::COMPRESSED_SIGNED_RG_RGTC2},
    {glenum::COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT, "BC6H UF16", {BlockFamily::bc6h}, 3, glenum::COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT},
    {glenum::COMPRESSED_RGB_BPTC_SIGNED_FLOAT, "BC6H SF16", {BlockFamily::bc6h, true}, 3, glenum::COMPRESSED_RGB_BPTC_SIGNED_FLOAT},
    {glenum::COMPRESSED_RGBA_BPTC_UNORM, "BC7", {BlockFamily::bc7}, 4, glenum::COMPRESSED_RGBA_BPTC_UNORM},
    {glenum::COMPRESSED_SRGB_ALPHA_BPTC_UNORM, "BC7 sRGB", {BlockFamily::bc7}, 4, glenum::COMPRESSED_RGBA_BPTC_UNORM},

    {glenum::ETC1_RGB8_OES, "ETC1", {BlockFamily::etc1}, 3, glenum::COMPRESSED_RGB8_ETC2},
    {glenum::COMPRESSED_RGB8_ETC2, "ETC2 RGB8", {BlockFamily::etc2}, 3, glenum::COMPRESSED_RGB8_ETC2},
    {glenum::COMPRESSED_SRGB8_ETC2, "ETC2 SRGB8", {BlockFamily::etc2}, 3, glenum::COMPRESSED_RGB8_ETC2},
    {glenum::COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, "ETC2 RGB8A1", {BlockFamily::etc2, false, true}, 4,
        glenum::COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2},
    {glenum::COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2, "ETC2 SRGB8A1", {BlockFamily::etc2, false, true}, 4,
        glenum::COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2},
    {glenum::COMPRESSED_RGBA8_ETC2_EAC, "ETC2 RGBA8", {BlockFamily::etc2Eac}, 4, glenum::COMPRESSED_RGBA8_ETC2_EAC},
    {glenum::COMPRESSED_SRGB8_ALPHA8_ETC2_EAC, "ETC2 SRGB8 ALPHA8", {BlockFamily::etc2Eac}, 4, glenum::COMPRESSED_RGBA8_ETC2_EAC},
    {glenum::COMPRESSED_R11_EAC, "EAC R11", {BlockFamily::eacR11}, 1, glenum::COMPRESSED_R11_EAC},
    {glenum::COMPRESSED_SIGNED_R11_EAC, "EAC R11 SNORM", {BlockFamily::eacR11, true}, 1, glenum::COMPRESSED_SIGNED_R11_EAC},
    {glenum::COMPRESSED_RG11_EAC, "EAC RG11", {BlockFamily::eacRg11}, 3, glenum::COMPRESSED_RG11_EAC},
    {glenum::COMPRESSED_SIGNED_RG11_EAC, "EAC RG11 SNORM", {BlockFamily::eacRg11, true}, 3, glenum::COMPRESSED_SIGNED_RG11_EAC},

    {glenum::COMPRESSED_RGBA_ASTC_4x4_KHR, "ASTC 4x4", astc(4, 4), 4, glenum::COMPRESSED_RGBA_ASTC_4x4_KHR},
    {glenum::COMPRESSED_RGBA_ASTC_5x4_KHR, "ASTC 5x4", astc(5, 4), 4, glenum::COMPRESSED_RGBA_ASTC_5x4_KHR},
    {glenum::COMPRESSED_RGBA_ASTC_5x5_KHR, "ASTC 5x5", astc(5, 5), 4, glenum::COMPRESSED_RGBA_ASTC_5x5_KHR},
    {glenum::COMPRESSED_RGBA_ASTC_6x5_KHR, "ASTC 6x5", astc(6, 5), 4, glenum::COMPRESSED_RGBA_ASTC_6x5_KHR},
    {glenum::COMPRESSED_RGBA_ASTC_6x6_KHR, "ASTC 6x6", astc(6, 6), 4, glenum::COMPRESSED_RGBA_ASTC_6x6_KHR},
    {glenum::COMPRESSED_RGBA_ASTC_8x5_KHR, "ASTC 8x5", astc(8, 5), 4, glenum::COMPRESSED_RGBA_ASTC_8x5_KHR},
    {glenum::COMPRESSED_RGBA_ASTC_8x6_KHR, "ASTC 8x6", astc(8, 6), 4, glenum::COMPRESSED_RGBA_ASTC_8x6_KHR},
    {glenum::COMPRESSED_RGBA_ASTC_8x8_KHR, "ASTC 8x8", astc(8, 8), 4, glenum::COMPRESSED_RGBA_ASTC_8x8_KHR},
    {glenum::COMPRESSED_RGBA_ASTC_10x5_KHR, "ASTC 10x5", astc(10, 5), 4, glenum::COMPRESSED_RGBA_ASTC_10x5_KHR},
    {glenum::COMPRESSED_RGBA_ASTC_10x6_KHR, "ASTC 10x6", astc(10, 6), 4, glenum::COMPRESSED_RGBA_ASTC_10x6_KHR},
    {glenum::COMPRESSED_RGBA_ASTC_10x8_KHR, "ASTC 10x8", astc(10, 8), 4, glenum::COMPRESSED_RGBA_ASTC_10x8_KHR},
    {glenum::COMPRESSED_RGBA_ASTC_10x10_KHR, "ASTC 10x10", astc(10, 10), 4, glenum::COMPRESSED_RGBA_ASTC_10x10_KHR},
    {glenum::COMPRESSED_RGBA_ASTC_12x10_KHR, "ASTC 12x10", astc(12, 10), 4, glenum::COMPRESSED_RGBA_ASTC_12x10_KHR},
    {glenum::COMPRESSED_RGBA_ASTC_12x12_KHR, "ASTC 12x12", astc(12, 12), 4, glenum::COMPRESSED_RGBA_ASTC_12x12_KHR},
    {glenum::COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR, "ASTC 4x4 sRGB", astc(4, 4), 4, glenum::COMPRESSED_RGBA_ASTC_4x4_KHR},
    {glenum::COMPRESSED_SRGB8_ALPHA8_ASTC_5x4_KHR, "ASTC 5x4 sRGB", astc(5, 4), 4, glenum::COMPRESSED_RGBA_ASTC_5x4_KHR},
    {glenum::COMPRESSED_SRGB8_ALPHA8_ASTC_5x5_KHR, "ASTC 5x5 sRGB", astc(5, 5), 4, glenum::COMPRESSED_RGBA_ASTC_5x5_KHR},
    {glenum::COMPRESSED_SRGB8_ALPHA8_ASTC_6x5_KHR, "ASTC 6x5 sRGB", astc(6, 5), 4, glenum::COMPRESSED_RGBA_ASTC_6x5_KHR},
    {glenum::COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR, "ASTC 6x6 sRGB", astc(6, 6), 4, glenum::COMPRESSED_RGBA_ASTC_6x6_KHR},
    {glenum::COMPRESSED_SRGB8_ALPHA8_ASTC_8x5_KHR, "ASTC 8x5 sRGB", astc(8, 5), 4, glenum::COMPRESSED_RGBA_ASTC_8x5_KHR},
    {glenum::COMPRESSED_SRGB8_ALPHA8_ASTC_8x6_KHR, "ASTC 8x6 sRGB", astc(8, 6), 4, glenum::COMPRESSED_RGBA_ASTC_8x6_KHR},
    {glenum::COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR, "ASTC 8x8 sRGB", astc(8, 8), 4, glenum::COMPRESSED_RGBA_ASTC_8x8_KHR},
    {glenum::COMPRESSED_SRGB8_ALPHA8_ASTC_10x5_KHR, "ASTC 10x5 sRGB", astc(10, 5), 4, glenum::COMPRESSED_RGBA_ASTC_10x5_KHR},
    {glenum::COMPRESSED_SRGB8_ALPHA8_ASTC_10x6_KHR, "ASTC 10x6 sRGB", astc(10, 6), 4, glenum::COMPRESSED_RGBA_ASTC_10x6_KHR},
    {glenum::COMPRESSED_SRGB8_ALPHA8_ASTC_10x8_KHR, "ASTC 10x8 sRGB", astc(10, 8), 4, glenum::COMPRESSED_RGBA_ASTC_10x8_KHR},
    {glenum::COMPRESSED_SRGB8_ALPHA8_ASTC_10x10_KHR, "ASTC 10x10 sRGB", astc(10, 10), 4, glenum::COMPRESSED_RGBA_ASTC_10x10_KHR},
    {glenum::COMPRESSED_SRGB8_ALPHA8_ASTC_12x10_KHR, "ASTC 12x10 sRGB", astc(12, 10), 4, glenum::COMPRESSED_RGBA_ASTC_12x10_KHR},
    {glenum::COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR, "ASTC 12x12 sRGB", astc(12, 12), 4, glenum::COMPRESSED_RGBA_ASTC_12x12_KHR},

    // Sent as ASTC 4x4 where the context takes it; CompressedTexture chooses at upload.
    {uastc4x4Format, "UASTC 4x4", {BlockFamily::uastc}, 4, glenum::COMPRESSED_RGBA_ASTC_4x4_KHR},
};

} // namespace

// A linear scan that returns the first entry with that number, or null for a number the table
// lacks.
const CompressedFormat* findCompressedFormat(int glFormat)
{
    for (const CompressedFormat& format : formats) {
        if (format.glFormat == glFormat) {
            return &format;
        }
    }
    return nullptr;
}

int textureComponents(const CompressedFormat& format)
{
    // BC1 counts as three components even in its alpha form: "DXT1 RGBA" decodes to 4, but a
    // texture keeps 3. Every other entry keeps its decoded count.
    return format.blocks.family == BlockFamily::bc1 ? 3 : format.decodedComponents;
}

int linearFormat(const CompressedFormat& format)
{
    // ETC1 and UASTC are sent as other formats, but are no sRGB forms.
    const BlockFamily family = format.blocks.family;
    // For an sRGB entry the sent number is its linear form; for example, "DXT5 sRGB" gives
    // COMPRESSED_RGBA_S3TC_DXT5_EXT. Linear entries name themselves, so the result equals glFormat
    // exactly when the entry is not sRGB.
    return family == BlockFamily::etc1 || family == BlockFamily::uastc ? format.glFormat : format.sentFormat;
}

// Names follow one pattern: the family, then the channel layout or block size, then _UNORM or
// _SNORM where the family has signed forms, then _SRGB for sRGB entries.
std::string modelFormatName(const CompressedFormat& format)
{
    const BlockFormat& blocks = format.blocks;
    // This suffix is used only by BC4, BC5 and the two EAC families, whose signed forms are the
    // isSigned entries.
    const char* unorm = blocks.isSigned ? "_SNORM" : "_UNORM";
    std::string name;
    switch (blocks.family) {
    // BC1 is the one BC family whose name marks its alpha form, from hasAlpha: "DXT1 RGBA" gives
    // "BC1_RGBA_UNORM".
    case BlockFamily::bc1: name = blocks.hasAlpha ? "BC1_RGBA_UNORM" : "BC1_RGB_UNORM"; break;
    case BlockFamily::bc2: name = "BC2_UNORM"; break;
    case BlockFamily::bc3: name = "BC3_UNORM"; break;
    case BlockFamily::bc4: name = std::string("BC4") + unorm; break;
    case BlockFamily::bc5: name = std::string("BC5") + unorm; break;
    // BC6H marks signedness by its float forms, SF16 or UF16, instead of the suffix.
    case BlockFamily::bc6h: name = blocks.isSigned ? "BC6H_SF16" : "BC6H_UF16"; break;
    case BlockFamily::bc7: name = "BC7_UNORM"; break;
    // ETC1 and UASTC return at once and skip the sRGB test below.
    case BlockFamily::etc1: return "ETC1_RGB8";
    // The punch-through alpha entries carry hasAlpha, so "ETC2 SRGB8A1" becomes
    // "ETC2_RGB8A1_SRGB".
    case BlockFamily::etc2: name = blocks.hasAlpha ? "ETC2_RGB8A1" : "ETC2_RGB8"; break;
    case BlockFamily::etc2Eac: name = "ETC2_RGBA8"; break;
    case BlockFamily::eacR11: name = std::string("EAC_R11") + unorm; break;
    case BlockFamily::eacRg11: name = std::string("EAC_RG11") + unorm; break;
    case BlockFamily::astc:
        // Example: a 10x8 block gives "ASTC_10x8", and its sRGB entry gives "ASTC_10x8_SRGB".
        name = "ASTC_" + std::to_string(blocks.blockWidth) + "x" + std::to_string(blocks.blockHeight);
        break;
    case BlockFamily::uastc: return "UASTC_4x4";
    }
    // "DXT5 sRGB" has a linear form that differs from its own number and ends as "BC3_UNORM_SRGB";
    // "DXT5" stays "BC3_UNORM".
    return linearFormat(format) != format.glFormat ? name + "_SRGB" : name;
}

// Only the 3D ASTC numbers get a reason; every other number, in the table or not, gives null.
const char* undecodableFormatReason(int glFormat)
{
    // The 3D block sizes, 3x3x3 to 6x6x6, numbered in a row.
    const bool astc3d = (glFormat >= glenum::COMPRESSED_RGBA_ASTC_3x3x3_OES && glFormat <= glenum::COMPRESSED_RGBA_ASTC_6x6x6_OES)
        || (glFormat >= glenum::COMPRESSED_SRGB8_ALPHA8_ASTC_3x3x3_OES
            && glFormat <= glenum::COMPRESSED_SRGB8_ALPHA8_ASTC_6x6x6_OES);
    return astc3d ? "3D ASTC block sizes are not supported" : nullptr;
}

} // namespace glintvale
