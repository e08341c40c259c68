/*
 * Turns the format fields of KTX files into a PixelFormat: fromVkFormat for a KTX 2 Vulkan format
 * number and fromGlFormat for a KTX 1 type, format and internal format. Each result carries a
 * display name and one of a block format, a plain layout or a refusal reason, and readKtx2 checks
 * the refusal before using the rest. Block formats are mapped to OpenGL compressed numbers and
 * accepted only when findCompressedFormat knows them, plain formats are looked up in fixed tables
 * of layouts, and anything else falls through a chain of refusals ordered so the most specific
 * reason is given.
 */
#include "ktx/KtxFormats.h"

#include "pixels/CompressedFormats.h"
#include "ktx/KtxLayouts.h"

#include "pixels/GlFormatNumbers.h"

#include <cstdio>
#include <iterator>
#include <utility>

namespace glintvale {

namespace ktx {

namespace {

// Indexed by VkFormat, 0 to 184: the core formats.
constexpr const char* vkNames[] = {
    "UNDEFINED", "R4G4_UNORM_PACK8", "R4G4B4A4_UNORM_PACK16", "B4G4R4A4_UNORM_PACK16", "R5G6B5_UNORM_PACK16",
    "B5G6R5_UNORM_PACK16", "R5G5B5A1_UNORM_PACK16", "B5G5R5A1_UNORM_PACK16", "A1R5G5B5_UNORM_PACK16",
    "R8_UNORM", "R8_SNORM", "R8_USCALED", "R8_SSCALED", "R8_UINT", "R8_SINT", "R8_SRGB", "R8G8_UNORM",
    "R8G8_SNORM", "R8G8_USCALED", "R8G8_SSCALED", "R8G8_UINT", "R8G8_SINT", "R8G8_SRGB", "R8G8B8_UNORM",
    "R8G8B8_SNORM", "R8G8B8_USCALED", "R8G8B8_SSCALED", "R8G8B8_UINT", "R8G8B8_SINT", "R8G8B8_SRGB",
    "B8G8R8_UNORM", "B8G8R8_SNORM", "B8G8R8_USCALED", "B8G8R8_SSCALED", "B8G8R8_UINT", "B8G8R8_SINT",
    "B8G8R8_SRGB", "R8G8B8A8_UNORM", "R8G8B8A8_SNORM", "R8G8B8A8_USCALED", "R8G8B8A8_SSCALED", "R8G8B8A8_UINT",
    "R8G8B8A8_SINT", "R8G8B8A8_SRGB", "B8G8R8A8_UNORM", "B8G8R8A8_SNORM", "B8G8R8A8_USCALED",
    "B8G8R8A8_SSCALED", "B8G8R8A8_UINT", "B8G8R8A8_SINT", "B8G8R8A8_SRGB", "A8B8G8R8_UNORM_PACK32",
    "A8B8G8R8_SNORM_PACK32", "A8B8G8R8_USCALED_PACK32", "A8B8G8R8_SSCALED_PACK32", "A8B8G8R8_UINT_PACK32",
    "A8B8G8R8_SINT_PACK32", "A8B8G8R8_SRGB_PACK32", "A2R10G10B10_UNORM_PACK32", "A2R10G10B10_SNORM_PACK32",
    "A2R10G10B10_USCALED_PACK32", "A2R10G10B10_SSCALED_PACK32", "A2R10G10B10_UINT_PACK32",
    "A2R10G10B10_SINT_PACK32", "A2B10G10R10_UNORM_PACK32", "A2B10G10R10_SNORM_PACK32",
    "A2B10G10R10_USCALED_PACK32", "A2B10G10R10_SSCALED_PACK32", "A2B10G10R10_UINT_PACK32",
    "A2B10G10R10_SINT_PACK32", "R16_UNORM", "R16_SNORM", "R16_USCALED", "R16_SSCALED", "R16_UINT", "R16_SINT",
    "R16_SFLOAT", "R16G16_UNORM", "R16G16_SNORM", "R16G16_USCALED", "R16G16_SSCALED", "R16G16_UINT",
    "R16G16_SINT", "R16G16_SFLOAT", "R16G16B16_UNORM", "R16G16B16_SNORM", "R16G16B16_USCALED",
    "R16G16B16_SSCALED", "R16G16B16_UINT", "R16G16B16_SINT", "R16G16B16_SFLOAT", "R16G16B16A16_UNORM",
    "R16G16B16A16_SNORM", "R16G16B16A16_USCALED", "R16G16B16A16_SSCALED", "R16G16B16A16_UINT",
    "R16G16B16A16_SINT", "R16G16B16A16_SFLOAT", "R32_UINT", "R32_SINT", "R32_SFLOAT", "R32G32_UINT",
    "R32G32_SINT", "R32G32_SFLOAT", "R32G32B32_UINT", "R32G32B32_SINT", "R32G32B32_SFLOAT",
    "R32G32B32A32_UINT", "R32G32B32A32_SINT", "R32G32B32A32_SFLOAT", "R64_UINT", "R64_SINT", "R64_SFLOAT",
    "R64G64_UINT", "R64G64_SINT", "R64G64_SFLOAT", "R64G64B64_UINT", "R64G64B64_SINT", "R64G64B64_SFLOAT",
    "R64G64B64A64_UINT", "R64G64B64A64_SINT", "R64G64B64A64_SFLOAT", "B10G11R11_UFLOAT_PACK32",
    "E5B9G9R9_UFLOAT_PACK32", "D16_UNORM", "X8_D24_UNORM_PACK32", "D32_SFLOAT", "S8_UINT", "D16_UNORM_S8_UINT",
    "D24_UNORM_S8_UINT", "D32_SFLOAT_S8_UINT", "BC1_RGB_UNORM_BLOCK", "BC1_RGB_SRGB_BLOCK",
    "BC1_RGBA_UNORM_BLOCK", "BC1_RGBA_SRGB_BLOCK", "BC2_UNORM_BLOCK", "BC2_SRGB_BLOCK", "BC3_UNORM_BLOCK",
    "BC3_SRGB_BLOCK", "BC4_UNORM_BLOCK", "BC4_SNORM_BLOCK", "BC5_UNORM_BLOCK", "BC5_SNORM_BLOCK",
    "BC6H_UFLOAT_BLOCK", "BC6H_SFLOAT_BLOCK", "BC7_UNORM_BLOCK", "BC7_SRGB_BLOCK", "ETC2_R8G8B8_UNORM_BLOCK",
    "ETC2_R8G8B8_SRGB_BLOCK", "ETC2_R8G8B8A1_UNORM_BLOCK", "ETC2_R8G8B8A1_SRGB_BLOCK",
    "ETC2_R8G8B8A8_UNORM_BLOCK", "ETC2_R8G8B8A8_SRGB_BLOCK", "EAC_R11_UNORM_BLOCK", "EAC_R11_SNORM_BLOCK",
    "EAC_R11G11_UNORM_BLOCK", "EAC_R11G11_SNORM_BLOCK", "ASTC_4x4_UNORM_BLOCK", "ASTC_4x4_SRGB_BLOCK",
    "ASTC_5x4_UNORM_BLOCK", "ASTC_5x4_SRGB_BLOCK", "ASTC_5x5_UNORM_BLOCK", "ASTC_5x5_SRGB_BLOCK",
    "ASTC_6x5_UNORM_BLOCK", "ASTC_6x5_SRGB_BLOCK", "ASTC_6x6_UNORM_BLOCK", "ASTC_6x6_SRGB_BLOCK",
    "ASTC_8x5_UNORM_BLOCK", "ASTC_8x5_SRGB_BLOCK", "ASTC_8x6_UNORM_BLOCK", "ASTC_8x6_SRGB_BLOCK",
    "ASTC_8x8_UNORM_BLOCK", "ASTC_8x8_SRGB_BLOCK", "ASTC_10x5_UNORM_BLOCK", "ASTC_10x5_SRGB_BLOCK",
    "ASTC_10x6_UNORM_BLOCK", "ASTC_10x6_SRGB_BLOCK", "ASTC_10x8_UNORM_BLOCK", "ASTC_10x8_SRGB_BLOCK",
    "ASTC_10x10_UNORM_BLOCK", "ASTC_10x10_SRGB_BLOCK", "ASTC_12x10_UNORM_BLOCK", "ASTC_12x10_SRGB_BLOCK",
    "ASTC_12x12_UNORM_BLOCK", "ASTC_12x12_SRGB_BLOCK",
};

// ASTC footprints in the order of both the Vulkan and the OpenGL numbering.
constexpr const char* astcFootprints[] = {
    "4x4", "5x4", "5x5", "6x5", "6x6", "8x5", "8x6", "8x8", "10x5", "10x6", "10x8", "10x10", "12x10", "12x12",
};

// Index of ASTC_4x4_UNORM_BLOCK in vkNames; with 14 footprints in UNORM and sRGB pairs, 157 + 2 *
// 14 = 185 is one past the table's last entry.
constexpr std::uint32_t vkFirstAstc = 157;
// Inclusive ranges of extension numbers beyond vkNames: eight PVRTC formats and 14 ASTC HDR
// formats, one per footprint; both ranges only select a refusal reason.
constexpr std::uint32_t vkFirstPvrtc = 1000054000;
constexpr std::uint32_t vkLastPvrtc = 1000054007;
constexpr std::uint32_t vkFirstAstcHdr = 1000066000;
constexpr std::uint32_t vkLastAstcHdr = 1000066013;
// Extension formats that have a layout; fromVkFormat names them separately because they lie beyond
// vkNames.
constexpr std::uint32_t vkA4R4G4B4 = 1000340000;
constexpr std::uint32_t vkA8 = 1000470001;

// glCompressedFormat hands this number to the ETC2 RGB decoder rather than to a decoder of its
// own.
constexpr int glEtc1 = 0x8D64;
// The sRGB internal formats of plain texels, GL_SRGB to GL_SLUMINANCE8, numbered in a row.
constexpr std::uint32_t glFirstSrgb = 0x8C40;
constexpr std::uint32_t glLastSrgb = 0x8C47;
// Starts of two runs of GL ASTC numbers; the code indexes each run by position in astcFootprints,
// taking the numbers as consecutive footprint by footprint.
constexpr int glFirstAstc = glenum::COMPRESSED_RGBA_ASTC_4x4_KHR;
constexpr int glFirstSrgbAstc = glenum::COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR;

// One Vulkan format number and the plain layout its texels are read with.
struct VkPlain {
    std::uint32_t vkFormat;
    const pixels::PlainLayout* layout;
};

// UNORM and sRGB numbers share a layout, and fromVkFormat sets srgb from the name. For example 37
// and 43 both read as rgba8Unorm, and only 43, named R8G8B8A8_SRGB in vkNames, is marked sRGB.
// Numbers missing here fall through to the refusals.
constexpr VkPlain vkPlains[] = {
    {37, &pixels::plain::rgba8Unorm}, {43, &pixels::plain::rgba8Unorm}, {38, &pixels::plain::rgba8Snorm}, {44, &pixels::plain::bgra8Unorm}, {50, &pixels::plain::bgra8Unorm},
    {9, &pixels::plain::r8Unorm}, {15, &pixels::plain::r8Unorm}, {10, &pixels::plain::r8Snorm}, {16, &pixels::plain::rg8Unorm}, {22, &pixels::plain::rg8Unorm},
    {17, &pixels::plain::rg8Snorm}, {4, &pixels::plain::b5g6r5Unorm}, {8, &pixels::plain::b5g5r5a1Unorm}, {vkA4R4G4B4, &pixels::plain::b4g4r4a4Unorm}, {64, &pixels::plain::rgb10a2Unorm},
    {70, &pixels::plain::r16Unorm}, {71, &pixels::plain::r16Snorm}, {76, &pixels::plain::r16Float}, {77, &pixels::plain::rg16Unorm}, {78, &pixels::plain::rg16Snorm},
    {83, &pixels::plain::rg16Float}, {91, &pixels::plain::rgba16Unorm}, {92, &pixels::plain::rgba16Snorm}, {97, &pixels::plain::rgba16Float}, {100, &pixels::plain::r32Float},
    {103, &pixels::plain::rg32Float}, {106, &pixels::plain::rgb32Float}, {109, &pixels::plain::rgba32Float}, {122, &pixels::plain::rg11b10Float}, {123, &pixels::plain::rgb9e5Float},
    {vkA8, &pixels::plain::a8Unorm},
    {23, &rgb8}, {29, &rgb8}, {30, &bgr8}, {36, &bgr8}, {5, &bgr565}, {2, &rgba4444},
    {6, &rgba5551},
};

// The OpenGL compressed format of a Vulkan block format, sRGB forms as the file names them.
int vkBlockFormat(std::uint32_t vkFormat)
{
    // Fixed numbers for the BC, ETC2 and EAC blocks; 0 at the end means not a block format, which
    // fromVkFormat tests as false.
    switch (vkFormat) {
    case 131: return glenum::COMPRESSED_RGB_S3TC_DXT1_EXT;
    case 132: return glenum::COMPRESSED_SRGB_S3TC_DXT1_EXT;
    case 133: return glenum::COMPRESSED_RGBA_S3TC_DXT1_EXT;
    case 134: return glenum::COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT;
    case 135: return glenum::COMPRESSED_RGBA_S3TC_DXT3_EXT;
    case 136: return glenum::COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT;
    case 137: return glenum::COMPRESSED_RGBA_S3TC_DXT5_EXT;
    case 138: return glenum::COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT;
    case 139: return glenum::COMPRESSED_RED_RGTC1;
    case 140: return glenum::COMPRESSED_SIGNED_RED_RGTC1;
    case 141: return glenum::COMPRESSED_RG_RGTC2;
    case 142: return glenum::COMPRESSED_SIGNED_RG_RGTC2;
    case 143: return glenum::COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT;
    case 144: return glenum::COMPRESSED_RGB_BPTC_SIGNED_FLOAT;
    case 145: return glenum::COMPRESSED_RGBA_BPTC_UNORM;
    case 146: return glenum::COMPRESSED_SRGB_ALPHA_BPTC_UNORM;
    case 147: return glenum::COMPRESSED_RGB8_ETC2;
    case 148: return glenum::COMPRESSED_SRGB8_ETC2;
    case 149: return glenum::COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2;
    case 150: return glenum::COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2;
    case 151: return glenum::COMPRESSED_RGBA8_ETC2_EAC;
    case 152: return glenum::COMPRESSED_SRGB8_ALPHA8_ETC2_EAC;
    case 153: return glenum::COMPRESSED_R11_EAC;
    case 154: return glenum::COMPRESSED_SIGNED_R11_EAC;
    case 155: return glenum::COMPRESSED_RG11_EAC;
    case 156: return glenum::COMPRESSED_SIGNED_RG11_EAC;
    default: break;
    }
    if (vkFormat >= vkFirstAstc && vkFormat < vkFirstAstc + 2 * std::size(astcFootprints)) {
        // UNORM and sRGB alternate, footprint by footprint.
        const int footprint = static_cast<int>((vkFormat - vkFirstAstc) / 2);
        // For example 160 is offset 3 from the first ASTC number: footprint 3 / 2 = 1 (5x4), and
        // odd so sRGB, returning glFirstSrgbAstc + 1.
        return ((vkFormat - vkFirstAstc) % 2 == 0 ? glFirstAstc : glFirstSrgbAstc) + footprint;
    }
    return 0;
}

// Block data is read when this build's block decoders know the format.
PixelFormat blocks(std::string name, int glFormat)
{
    PixelFormat format;
    format.name = std::move(name);
    // The name is kept either way so a refusal can quote it; blockFormat is set only when a
    // decoder exists for the number.
    if (findCompressedFormat(glFormat) == nullptr) {
        format.refusal = "the KTX format " + format.name + " is not supported";
    } else {
        format.blockFormat = glFormat;
    }
    return format;
}

// A format with only a name and a reason, with no layout and no block format, so callers see
// nothing they could read.
PixelFormat refused(std::string name, std::string reason)
{
    PixelFormat format;
    format.name = std::move(name);
    format.refusal = std::move(reason);
    return format;
}

bool contains(const std::string& text, const char* part)
{
    // Substring test used to classify Vulkan names, such as by _SRGB, INT or SCALED.
    return text.find(part) != std::string::npos;
}

std::string hexName(const char* what, std::uint32_t value)
{
    char text[48];
    // %04X pads to at least four hex digits, so value 0x1A prints as glType 0x001A; 48 bytes hold
    // the longest prefix passed here plus eight digits.
    std::snprintf(text, sizeof text, "%s 0x%04X", what, static_cast<unsigned>(value));
    return text;
}

// ---- KTX 1

struct GlCompressed {
    // An OpenGL internal format number and the name a KTX 1 file's format is reported under.
    int glInternalFormat;
    const char* name;
};

// Searched in order by glCompressedFormat; ASTC is not listed because its names are built from
// astcFootprints.
constexpr GlCompressed glCompressed[] = {
    {glenum::COMPRESSED_RGB_S3TC_DXT1_EXT, "COMPRESSED_RGB_S3TC_DXT1"},
    {glenum::COMPRESSED_RGBA_S3TC_DXT1_EXT, "COMPRESSED_RGBA_S3TC_DXT1"},
    {glenum::COMPRESSED_RGBA_S3TC_DXT3_EXT, "COMPRESSED_RGBA_S3TC_DXT3"},
    {glenum::COMPRESSED_RGBA_S3TC_DXT5_EXT, "COMPRESSED_RGBA_S3TC_DXT5"},
    {glenum::COMPRESSED_SRGB_S3TC_DXT1_EXT, "COMPRESSED_SRGB_S3TC_DXT1"},
    {glenum::COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT, "COMPRESSED_SRGB_ALPHA_S3TC_DXT1"},
    {glenum::COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, "COMPRESSED_SRGB_ALPHA_S3TC_DXT3"},
    {glenum::COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, "COMPRESSED_SRGB_ALPHA_S3TC_DXT5"},
    {glenum::COMPRESSED_RED_RGTC1, "COMPRESSED_RED_RGTC1"},
    {glenum::COMPRESSED_SIGNED_RED_RGTC1, "COMPRESSED_SIGNED_RED_RGTC1"},
    {glenum::COMPRESSED_RG_RGTC2, "COMPRESSED_RG_RGTC2"},
    {glenum::COMPRESSED_SIGNED_RG_RGTC2, "COMPRESSED_SIGNED_RG_RGTC2"},
    {glenum::COMPRESSED_RGBA_BPTC_UNORM, "COMPRESSED_RGBA_BPTC_UNORM"},
    {glenum::COMPRESSED_SRGB_ALPHA_BPTC_UNORM, "COMPRESSED_SRGB_ALPHA_BPTC_UNORM"},
    {glenum::COMPRESSED_RGB_BPTC_SIGNED_FLOAT, "COMPRESSED_RGB_BPTC_SIGNED_FLOAT"},
    {glenum::COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT, "COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT"},
    {glEtc1, "ETC1_RGB8_OES"},
    {glenum::COMPRESSED_R11_EAC, "COMPRESSED_R11_EAC"},
    {glenum::COMPRESSED_SIGNED_R11_EAC, "COMPRESSED_SIGNED_R11_EAC"},
    {glenum::COMPRESSED_RG11_EAC, "COMPRESSED_RG11_EAC"},
    {glenum::COMPRESSED_SIGNED_RG11_EAC, "COMPRESSED_SIGNED_RG11_EAC"},
    {glenum::COMPRESSED_RGB8_ETC2, "COMPRESSED_RGB8_ETC2"},
    {glenum::COMPRESSED_SRGB8_ETC2, "COMPRESSED_SRGB8_ETC2"},
    {glenum::COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, "COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2"},
    {glenum::COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2, "COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2"},
    {glenum::COMPRESSED_RGBA8_ETC2_EAC, "COMPRESSED_RGBA8_ETC2_EAC"},
    {glenum::COMPRESSED_SRGB8_ALPHA8_ETC2_EAC, "COMPRESSED_SRGB8_ALPHA8_ETC2_EAC"},
};

bool isPvrtc(std::uint32_t glInternalFormat)
{
    // Every number in the range from the first listed to the second, plus the two listed singly;
    // used only to choose a clearer refusal reason.
    return (glInternalFormat >= glenum::COMPRESSED_RGB_PVRTC_4BPPV1_IMG
               && glInternalFormat <= glenum::COMPRESSED_RGBA_PVRTC_2BPPV1_IMG)
        || glInternalFormat == glenum::COMPRESSED_RGBA_PVRTC_2BPPV2_IMG
        || glInternalFormat == glenum::COMPRESSED_RGBA_PVRTC_4BPPV2_IMG;
}

PixelFormat glCompressedFormat(std::uint32_t glInternalFormat)
{
    for (const GlCompressed& entry : glCompressed) {
        if (static_cast<std::uint32_t>(entry.glInternalFormat) == glInternalFormat) {
            // ETC1 blocks are a subset of ETC2's, which the ETC2 decoders read.
            return blocks(entry.name, entry.glInternalFormat == glEtc1 ? glenum::COMPRESSED_RGB8_ETC2 : entry.glInternalFormat);
        }
    }
    // Tries the UNORM run, then the sRGB run. For example glFirstSrgbAstc + 2 is named
    // COMPRESSED_SRGB8_ALPHA8_ASTC_5x5 and is still accepted only when a decoder exists.
    const std::uint32_t footprints = std::size(astcFootprints);
    for (std::uint32_t first : {std::uint32_t {glFirstAstc}, std::uint32_t {glFirstSrgbAstc}}) {
        if (glInternalFormat >= first && glInternalFormat < first + footprints) {
            const char* kind = first == glFirstAstc ? "COMPRESSED_RGBA_ASTC_" : "COMPRESSED_SRGB8_ALPHA8_ASTC_";
            return blocks(kind + std::string(astcFootprints[glInternalFormat - first]), static_cast<int>(glInternalFormat));
        }
    }
    // Unknown numbers are named in hex, and PVRTC gets its own reason instead of the generic one.
    const std::string name = hexName("glInternalFormat", glInternalFormat);
    if (isPvrtc(glInternalFormat)) {
        return refused(name, "PVRTC data is not supported");
    }
    return refused(name, "the KTX 1 compressed " + name + " is not supported");
}

// A match needs both glFormat and glType; the name is the pair written as format/type.
struct GlPlain {
    unsigned glFormat;
    unsigned glType;
    const char* name;
    const pixels::PlainLayout* layout;
};

// Searched in order by fromGlFormat; the first entry with the file's glFormat and glType is used,
// and its internal format only decides sRGB.
constexpr GlPlain glPlains[] = {
    {glenum::RGBA, glenum::UNSIGNED_BYTE, "RGBA/UNSIGNED_BYTE", &pixels::plain::rgba8Unorm},
    {glenum::BGRA, glenum::UNSIGNED_BYTE, "BGRA/UNSIGNED_BYTE", &pixels::plain::bgra8Unorm},
    {glenum::RGB, glenum::UNSIGNED_BYTE, "RGB/UNSIGNED_BYTE", &rgb8},
    {glenum::BGR, glenum::UNSIGNED_BYTE, "BGR/UNSIGNED_BYTE", &bgr8},
    {glenum::RED, glenum::UNSIGNED_BYTE, "RED/UNSIGNED_BYTE", &pixels::plain::r8Unorm},
    {glenum::RG, glenum::UNSIGNED_BYTE, "RG/UNSIGNED_BYTE", &pixels::plain::rg8Unorm},
    {glenum::ALPHA, glenum::UNSIGNED_BYTE, "ALPHA/UNSIGNED_BYTE", &pixels::plain::a8Unorm},
    {glenum::LUMINANCE, glenum::UNSIGNED_BYTE, "LUMINANCE/UNSIGNED_BYTE", &luminance8},
    {glenum::LUMINANCE_ALPHA, glenum::UNSIGNED_BYTE, "LUMINANCE_ALPHA/UNSIGNED_BYTE", &luminanceAlpha8},
    {glenum::RGBA, glenum::BYTE, "RGBA/BYTE", &pixels::plain::rgba8Snorm},
    {glenum::RG, glenum::BYTE, "RG/BYTE", &pixels::plain::rg8Snorm},
    {glenum::RED, glenum::BYTE, "RED/BYTE", &pixels::plain::r8Snorm},
    {glenum::RGB, glenum::UNSIGNED_SHORT_5_6_5, "RGB/UNSIGNED_SHORT_5_6_5", &pixels::plain::b5g6r5Unorm},
    {glenum::RGB, glenum::UNSIGNED_SHORT_5_6_5_REV, "RGB/UNSIGNED_SHORT_5_6_5_REV", &bgr565},
    {glenum::RGBA, glenum::UNSIGNED_SHORT_4_4_4_4, "RGBA/UNSIGNED_SHORT_4_4_4_4", &rgba4444},
    {glenum::BGRA, glenum::UNSIGNED_SHORT_4_4_4_4_REV, "BGRA/UNSIGNED_SHORT_4_4_4_4_REV", &pixels::plain::b4g4r4a4Unorm},
    {glenum::RGBA, glenum::UNSIGNED_SHORT_5_5_5_1, "RGBA/UNSIGNED_SHORT_5_5_5_1", &rgba5551},
    {glenum::BGRA, glenum::UNSIGNED_SHORT_1_5_5_5_REV, "BGRA/UNSIGNED_SHORT_1_5_5_5_REV", &pixels::plain::b5g5r5a1Unorm},
    {glenum::RGBA, glenum::UNSIGNED_INT_2_10_10_10_REV, "RGBA/UNSIGNED_INT_2_10_10_10_REV", &pixels::plain::rgb10a2Unorm},
    {glenum::RED, glenum::UNSIGNED_SHORT, "RED/UNSIGNED_SHORT", &pixels::plain::r16Unorm},
    {glenum::RG, glenum::UNSIGNED_SHORT, "RG/UNSIGNED_SHORT", &pixels::plain::rg16Unorm},
    {glenum::RGBA, glenum::UNSIGNED_SHORT, "RGBA/UNSIGNED_SHORT", &pixels::plain::rgba16Unorm},
    {glenum::RED, glenum::SHORT, "RED/SHORT", &pixels::plain::r16Snorm},
    {glenum::RG, glenum::SHORT, "RG/SHORT", &pixels::plain::rg16Snorm},
    {glenum::RGBA, glenum::SHORT, "RGBA/SHORT", &pixels::plain::rgba16Snorm},
    {glenum::RED, glenum::HALF_FLOAT, "RED/HALF_FLOAT", &pixels::plain::r16Float},
    {glenum::RG, glenum::HALF_FLOAT, "RG/HALF_FLOAT", &pixels::plain::rg16Float},
    {glenum::RGBA, glenum::HALF_FLOAT, "RGBA/HALF_FLOAT", &pixels::plain::rgba16Float},
    {glenum::RED, glenum::FLOAT, "RED/FLOAT", &pixels::plain::r32Float},
    {glenum::RG, glenum::FLOAT, "RG/FLOAT", &pixels::plain::rg32Float},
    {glenum::RGB, glenum::FLOAT, "RGB/FLOAT", &pixels::plain::rgb32Float},
    {glenum::RGBA, glenum::FLOAT, "RGBA/FLOAT", &pixels::plain::rgba32Float},
    {glenum::RGB, glenum::UNSIGNED_INT_10F_11F_11F_REV, "RGB/UNSIGNED_INT_10F_11F_11F_REV", &pixels::plain::rg11b10Float},
    {glenum::RGB, glenum::UNSIGNED_INT_5_9_9_9_REV, "RGB/UNSIGNED_INT_5_9_9_9_REV", &pixels::plain::rgb9e5Float},
};

// Bytes of one element of glType. Called only after a glPlains match, so the default 4 covers
// FLOAT and the packed 32-bit types of that table.
int glTypeBytes(std::uint32_t glType)
{
    switch (glType) {
    case glenum::UNSIGNED_BYTE: case glenum::BYTE: return 1;
    case glenum::UNSIGNED_SHORT: case glenum::SHORT: case glenum::HALF_FLOAT: case glenum::UNSIGNED_SHORT_5_6_5:
    case glenum::UNSIGNED_SHORT_5_6_5_REV: case glenum::UNSIGNED_SHORT_4_4_4_4: case glenum::UNSIGNED_SHORT_4_4_4_4_REV:
    case glenum::UNSIGNED_SHORT_5_5_5_1: case glenum::UNSIGNED_SHORT_1_5_5_5_REV: return 2;
    default: return 4;
    }
}

// Integer pixel formats, tested before the table lookup so the reason says integer rather than
// merely unsupported.
bool isIntegerGlFormat(std::uint32_t glFormat)
{
    switch (glFormat) {
    case glenum::RED_INTEGER: case glenum::GREEN_INTEGER: case glenum::BLUE_INTEGER: case glenum::ALPHA_INTEGER: case glenum::RG_INTEGER:
    case glenum::RGB_INTEGER: case glenum::RGBA_INTEGER: case glenum::BGR_INTEGER: case glenum::BGRA_INTEGER: return true;
    default: return false;
    }
}

// Leaves srgb and elementBytes at their defaults; each caller sets the ones its own file type
// gives.
PixelFormat plain(std::string name, const pixels::PlainLayout& layout)
{
    PixelFormat format;
    format.name = std::move(name);
    format.layout = &layout;
    return format;
}

} // namespace

PixelFormat fromVkFormat(std::uint32_t vkFormat)
{
    // Core numbers take their vkNames entry, two extension numbers their own names, and anything
    // else a decimal name such as VkFormat 1000054000.
    const std::string name = vkFormat < std::size(vkNames) ? vkNames[vkFormat]
        : vkFormat == vkA4R4G4B4                           ? "A4R4G4B4_UNORM_PACK16"
        : vkFormat == vkA8                                 ? "A8_UNORM"
                                                           : "VkFormat " + std::to_string(vkFormat);
    // Order matters: block formats first, then plain layouts, then refusals from the most to the
    // least specific.
    if (const int glFormat = vkBlockFormat(vkFormat)) {
        return blocks(name, glFormat);
    }
    for (const VkPlain& entry : vkPlains) {
        if (entry.vkFormat == vkFormat) {
            PixelFormat format = plain(name, *entry.layout);
            format.srgb = contains(name, "_SRGB");
            return format;
        }
    }
    if (vkFormat >= vkFirstPvrtc && vkFormat <= vkLastPvrtc) {
        return refused(name, "PVRTC data is not supported");
    }
    // Matches the UINT, SINT, USCALED and SSCALED names, so core integer formats without a plain
    // entry get an integer reason; a decimal name contains neither word.
    if (contains(name, "INT") || contains(name, "SCALED")) {
        return refused(name, "integer formats are not supported: the KTX format is " + name);
    }
    // HDR numbers lie beyond vkNames, so their name is decimal and gains a prefix: 1000066000 is
    // refused as ASTC HDR VkFormat 1000066000.
    if (vkFormat >= vkFirstAstcHdr && vkFormat <= vkLastAstcHdr) {
        return refused("ASTC HDR " + name, "ASTC HDR blocks are not supported");
    }
    // Reached by the other core formats without a layout, such as R64_SFLOAT or D16_UNORM, and by
    // UNDEFINED.
    return refused(name, "the KTX format " + name + " is not supported");
}

PixelFormat fromGlFormat(std::uint32_t glType, std::uint32_t glFormat, std::uint32_t glInternalFormat)
{
    // Block data has no type; writers are known to leave a format beside it, which says nothing.
    if (glType == 0) {
        // Any nonzero glFormat beside a zero type is ignored; only the internal format picks the
        // block format.
        return glCompressedFormat(glInternalFormat);
    }
    // The hex pair names the file's format in every refusal below and in the integer check's
    // reason.
    const std::string typeAndFormat = hexName("glFormat", glFormat) + " " + hexName("glType", glType);
    if (isIntegerGlFormat(glFormat)) {
        return refused(typeAndFormat, "integer formats are not supported: the KTX file has " + typeAndFormat);
    }
    for (const GlPlain& entry : glPlains) {
        if (entry.glFormat == glFormat && entry.glType == glType) {
            PixelFormat format = plain(entry.name, *entry.layout);
            format.elementBytes = glTypeBytes(glType);
            // The format and type pair has no sRGB form of its own, so sRGB comes only from an
            // internal format within glFirstSrgb to glLastSrgb.
            format.srgb = glInternalFormat >= glFirstSrgb && glInternalFormat <= glLastSrgb;
            return format;
        }
    }
    // Reached only with a nonzero glType, so a zero glFormat here means a plain type with no plain
    // format.
    if (glFormat == 0) {
        return refused(typeAndFormat, "the KTX 1 " + typeAndFormat + " mixes compressed and plain data");
    }
    return refused(typeAndFormat, "the KTX 1 " + typeAndFormat + " is not supported");
}

} // namespace ktx

} // namespace glintvale
