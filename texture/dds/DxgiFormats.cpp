/*
 * Maps the DXGI format number that a DX10 header carries to its row in one static table. A row
 * gives the format's name, the GL enum of its compressed blocks, the plain-texel layout its pixels
 * decode by, and whether those plain texels are sRGB. Rows that give only a number and a name
 * leave out the block format and the layout. Numbers with no row at all, such as 116 to 129 or
 * 136, are not found. findDxgiFormat scans the table and hands back a pointer into it; plainLayout
 * reads only the layout through it.
 */
#include "dds/DxgiFormats.h"

#include "pixels/GlFormatNumbers.h"

namespace glintvale {

namespace dds {

namespace {

// These are names for block formats whose typeless and UNORM rows share one GL enum. Each sRGB row
// of BC1 to BC3 and BC7 names its own sRGB enum inline, so number 72 gets the sRGB DXT1 enum while
// 70 and 71 both get bc1.
constexpr int bc1 = glenum::COMPRESSED_RGBA_S3TC_DXT1_EXT;
// BC2 rows 73 and 74 share this enum; row 75 is the sRGB one.
constexpr int bc2 = glenum::COMPRESSED_RGBA_S3TC_DXT3_EXT;
constexpr int bc3 = glenum::COMPRESSED_RGBA_S3TC_DXT5_EXT;
// BC7 rows 97 and 98 share this enum. BC6H has no alias: rows 94 and 95 spell out the
// unsigned-float enum, and row 96 the signed one.
constexpr int bc7 = glenum::COMPRESSED_RGBA_BPTC_UNORM;

// number, name, block format, plain layout, sRGB plain texels; rows in number order.
const DxgiFormat formats[] = {
    {0, "UNKNOWN"}, {1, "R32G32B32A32_TYPELESS"},
    {2, "R32G32B32A32_FLOAT", 0, &pixels::plain::rgba32Float},
    {3, "R32G32B32A32_UINT"}, {4, "R32G32B32A32_SINT"}, {5, "R32G32B32_TYPELESS"},
    {6, "R32G32B32_FLOAT", 0, &pixels::plain::rgb32Float},
    {7, "R32G32B32_UINT"}, {8, "R32G32B32_SINT"},
    {9, "R16G16B16A16_TYPELESS", 0, &pixels::plain::rgba16Unorm},
    {10, "R16G16B16A16_FLOAT", 0, &pixels::plain::rgba16Float},
    {11, "R16G16B16A16_UNORM", 0, &pixels::plain::rgba16Unorm},
    {12, "R16G16B16A16_UINT"},
    {13, "R16G16B16A16_SNORM", 0, &pixels::plain::rgba16Snorm},
    {14, "R16G16B16A16_SINT"}, {15, "R32G32_TYPELESS"},
    {16, "R32G32_FLOAT", 0, &pixels::plain::rg32Float},
    {17, "R32G32_UINT"}, {18, "R32G32_SINT"}, {19, "R32G8X24_TYPELESS"}, {20, "D32_FLOAT_S8X24_UINT"},
    {21, "R32_FLOAT_X8X24_TYPELESS"}, {22, "X32_TYPELESS_G8X24_UINT"},
    {23, "R10G10B10A2_TYPELESS", 0, &pixels::plain::rgb10a2Unorm},
    {24, "R10G10B10A2_UNORM", 0, &pixels::plain::rgb10a2Unorm},
    {25, "R10G10B10A2_UINT"},
    {26, "R11G11B10_FLOAT", 0, &pixels::plain::rg11b10Float},
    {27, "R8G8B8A8_TYPELESS", 0, &pixels::plain::rgba8Unorm},
    {28, "R8G8B8A8_UNORM", 0, &pixels::plain::rgba8Unorm},
    {29, "R8G8B8A8_UNORM_SRGB", 0, &pixels::plain::rgba8Unorm, true},
    {30, "R8G8B8A8_UINT"},
    {31, "R8G8B8A8_SNORM", 0, &pixels::plain::rgba8Snorm},
    {32, "R8G8B8A8_SINT"},
    {33, "R16G16_TYPELESS", 0, &pixels::plain::rg16Unorm},
    {34, "R16G16_FLOAT", 0, &pixels::plain::rg16Float},
    {35, "R16G16_UNORM", 0, &pixels::plain::rg16Unorm},
    {36, "R16G16_UINT"},
    {37, "R16G16_SNORM", 0, &pixels::plain::rg16Snorm},
    {38, "R16G16_SINT"}, {39, "R32_TYPELESS"}, {40, "D32_FLOAT"},
    {41, "R32_FLOAT", 0, &pixels::plain::r32Float},
    {42, "R32_UINT"}, {43, "R32_SINT"}, {44, "R24G8_TYPELESS"}, {45, "D24_UNORM_S8_UINT"},
    {46, "R24_UNORM_X8_TYPELESS"}, {47, "X24_TYPELESS_G8_UINT"},
    {48, "R8G8_TYPELESS", 0, &pixels::plain::rg8Unorm},
    {49, "R8G8_UNORM", 0, &pixels::plain::rg8Unorm},
    {50, "R8G8_UINT"},
    {51, "R8G8_SNORM", 0, &pixels::plain::rg8Snorm},
    {52, "R8G8_SINT"},
    {53, "R16_TYPELESS", 0, &pixels::plain::r16Unorm},
    {54, "R16_FLOAT", 0, &pixels::plain::r16Float},
    {55, "D16_UNORM"},
    {56, "R16_UNORM", 0, &pixels::plain::r16Unorm},
    {57, "R16_UINT"},
    {58, "R16_SNORM", 0, &pixels::plain::r16Snorm},
    {59, "R16_SINT"},
    {60, "R8_TYPELESS", 0, &pixels::plain::r8Unorm},
    {61, "R8_UNORM", 0, &pixels::plain::r8Unorm},
    {62, "R8_UINT"},
    {63, "R8_SNORM", 0, &pixels::plain::r8Snorm},
    {64, "R8_SINT"},
    {65, "A8_UNORM", 0, &pixels::plain::a8Unorm},
    {66, "R1_UNORM"},
    {67, "R9G9B9E5_SHAREDEXP", 0, &pixels::plain::rgb9e5Float},
    {68, "R8G8_B8G8_UNORM"}, {69, "G8R8_G8B8_UNORM"},
    {70, "BC1_TYPELESS", bc1}, {71, "BC1_UNORM", bc1}, {72, "BC1_UNORM_SRGB", glenum::COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT},
    {73, "BC2_TYPELESS", bc2}, {74, "BC2_UNORM", bc2}, {75, "BC2_UNORM_SRGB", glenum::COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT},
    {76, "BC3_TYPELESS", bc3}, {77, "BC3_UNORM", bc3}, {78, "BC3_UNORM_SRGB", glenum::COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT},
    {79, "BC4_TYPELESS", glenum::COMPRESSED_RED_RGTC1}, {80, "BC4_UNORM", glenum::COMPRESSED_RED_RGTC1},
    {81, "BC4_SNORM", glenum::COMPRESSED_SIGNED_RED_RGTC1},
    {82, "BC5_TYPELESS", glenum::COMPRESSED_RG_RGTC2}, {83, "BC5_UNORM", glenum::COMPRESSED_RG_RGTC2},
    {84, "BC5_SNORM", glenum::COMPRESSED_SIGNED_RG_RGTC2},
    {85, "B5G6R5_UNORM", 0, &pixels::plain::b5g6r5Unorm},
    {86, "B5G5R5A1_UNORM", 0, &pixels::plain::b5g5r5a1Unorm},
    {87, "B8G8R8A8_UNORM", 0, &pixels::plain::bgra8Unorm},
    {88, "B8G8R8X8_UNORM", 0, &pixels::plain::bgrx8Unorm},
    {89, "R10G10B10_XR_BIAS_A2_UNORM"},
    {90, "B8G8R8A8_TYPELESS", 0, &pixels::plain::bgra8Unorm},
    {91, "B8G8R8A8_UNORM_SRGB", 0, &pixels::plain::bgra8Unorm, true},
    {92, "B8G8R8X8_TYPELESS", 0, &pixels::plain::bgrx8Unorm},
    {93, "B8G8R8X8_UNORM_SRGB", 0, &pixels::plain::bgrx8Unorm, true},
    {94, "BC6H_TYPELESS", glenum::COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT},
    {95, "BC6H_UF16", glenum::COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT},
    {96, "BC6H_SF16", glenum::COMPRESSED_RGB_BPTC_SIGNED_FLOAT},
    {97, "BC7_TYPELESS", bc7}, {98, "BC7_UNORM", bc7}, {99, "BC7_UNORM_SRGB", glenum::COMPRESSED_SRGB_ALPHA_BPTC_UNORM},
    {100, "AYUV"}, {101, "Y410"}, {102, "Y416"}, {103, "NV12"}, {104, "P010"}, {105, "P016"},
    {106, "420_OPAQUE"}, {107, "YUY2"}, {108, "Y210"}, {109, "Y216"}, {110, "NV11"}, {111, "AI44"},
    {112, "IA44"}, {113, "P8"}, {114, "A8P8"},
    {115, "B4G4R4A4_UNORM", 0, &pixels::plain::b4g4r4a4Unorm},
    {130, "P208"}, {131, "V208"}, {132, "V408"},
    // ASTC 2D: the block size is in the format.
    {133, "ASTC_4X4_TYPELESS", glenum::COMPRESSED_RGBA_ASTC_4x4_KHR},
    {134, "ASTC_4X4_UNORM", glenum::COMPRESSED_RGBA_ASTC_4x4_KHR},
    {135, "ASTC_4X4_UNORM_SRGB", glenum::COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR},
    {137, "ASTC_5X4_TYPELESS", glenum::COMPRESSED_RGBA_ASTC_5x4_KHR},
    {138, "ASTC_5X4_UNORM", glenum::COMPRESSED_RGBA_ASTC_5x4_KHR},
    {139, "ASTC_5X4_UNORM_SRGB", glenum::COMPRESSED_SRGB8_ALPHA8_ASTC_5x4_KHR},
    {141, "ASTC_5X5_TYPELESS", glenum::COMPRESSED_RGBA_ASTC_5x5_KHR},
    {142, "ASTC_5X5_UNORM", glenum::COMPRESSED_RGBA_ASTC_5x5_KHR},
    {143, "ASTC_5X5_UNORM_SRGB", glenum::COMPRESSED_SRGB8_ALPHA8_ASTC_5x5_KHR},
    {145, "ASTC_6X5_TYPELESS", glenum::COMPRESSED_RGBA_ASTC_6x5_KHR},
    {146, "ASTC_6X5_UNORM", glenum::COMPRESSED_RGBA_ASTC_6x5_KHR},
    {147, "ASTC_6X5_UNORM_SRGB", glenum::COMPRESSED_SRGB8_ALPHA8_ASTC_6x5_KHR},
    {149, "ASTC_6X6_TYPELESS", glenum::COMPRESSED_RGBA_ASTC_6x6_KHR},
    {150, "ASTC_6X6_UNORM", glenum::COMPRESSED_RGBA_ASTC_6x6_KHR},
    {151, "ASTC_6X6_UNORM_SRGB", glenum::COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR},
    {153, "ASTC_8X5_TYPELESS", glenum::COMPRESSED_RGBA_ASTC_8x5_KHR},
    {154, "ASTC_8X5_UNORM", glenum::COMPRESSED_RGBA_ASTC_8x5_KHR},
    {155, "ASTC_8X5_UNORM_SRGB", glenum::COMPRESSED_SRGB8_ALPHA8_ASTC_8x5_KHR},
    {157, "ASTC_8X6_TYPELESS", glenum::COMPRESSED_RGBA_ASTC_8x6_KHR},
    {158, "ASTC_8X6_UNORM", glenum::COMPRESSED_RGBA_ASTC_8x6_KHR},
    {159, "ASTC_8X6_UNORM_SRGB", glenum::COMPRESSED_SRGB8_ALPHA8_ASTC_8x6_KHR},
    {161, "ASTC_8X8_TYPELESS", glenum::COMPRESSED_RGBA_ASTC_8x8_KHR},
    {162, "ASTC_8X8_UNORM", glenum::COMPRESSED_RGBA_ASTC_8x8_KHR},
    {163, "ASTC_8X8_UNORM_SRGB", glenum::COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR},
    {165, "ASTC_10X5_TYPELESS", glenum::COMPRESSED_RGBA_ASTC_10x5_KHR},
    {166, "ASTC_10X5_UNORM", glenum::COMPRESSED_RGBA_ASTC_10x5_KHR},
    {167, "ASTC_10X5_UNORM_SRGB", glenum::COMPRESSED_SRGB8_ALPHA8_ASTC_10x5_KHR},
    {169, "ASTC_10X6_TYPELESS", glenum::COMPRESSED_RGBA_ASTC_10x6_KHR},
    {170, "ASTC_10X6_UNORM", glenum::COMPRESSED_RGBA_ASTC_10x6_KHR},
    {171, "ASTC_10X6_UNORM_SRGB", glenum::COMPRESSED_SRGB8_ALPHA8_ASTC_10x6_KHR},
    {173, "ASTC_10X8_TYPELESS", glenum::COMPRESSED_RGBA_ASTC_10x8_KHR},
    {174, "ASTC_10X8_UNORM", glenum::COMPRESSED_RGBA_ASTC_10x8_KHR},
    {175, "ASTC_10X8_UNORM_SRGB", glenum::COMPRESSED_SRGB8_ALPHA8_ASTC_10x8_KHR},
    {177, "ASTC_10X10_TYPELESS", glenum::COMPRESSED_RGBA_ASTC_10x10_KHR},
    {178, "ASTC_10X10_UNORM", glenum::COMPRESSED_RGBA_ASTC_10x10_KHR},
    {179, "ASTC_10X10_UNORM_SRGB", glenum::COMPRESSED_SRGB8_ALPHA8_ASTC_10x10_KHR},
    {181, "ASTC_12X10_TYPELESS", glenum::COMPRESSED_RGBA_ASTC_12x10_KHR},
    {182, "ASTC_12X10_UNORM", glenum::COMPRESSED_RGBA_ASTC_12x10_KHR},
    {183, "ASTC_12X10_UNORM_SRGB", glenum::COMPRESSED_SRGB8_ALPHA8_ASTC_12x10_KHR},
    {185, "ASTC_12X12_TYPELESS", glenum::COMPRESSED_RGBA_ASTC_12x12_KHR},
    {186, "ASTC_12X12_UNORM", glenum::COMPRESSED_RGBA_ASTC_12x12_KHR},
    {187, "ASTC_12X12_UNORM_SRGB", glenum::COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR},
    {189, "SAMPLER_FEEDBACK_MIN_MIP_OPAQUE"}, {190, "SAMPLER_FEEDBACK_MIP_REGION_USED_OPAQUE"},
    {191, "A4B4G4R4_UNORM"},
};

} // namespace

// Walks the rows from the first and returns the first whose number matches. A number missing from
// the table costs a full pass. The scan does not rely on the table's number order: a row added
// anywhere is found, and if a number were listed twice, the earlier row would win.
const DxgiFormat* findDxgiFormat(std::uint32_t number)
{
    // The range-for takes the array's length from its type, so adding or removing a row needs no
    // count kept elsewhere.
    for (const DxgiFormat& format : formats) {
        // Only the number is compared; the name, block format and layout play no part in the
        // match.
        if (format.number == number) {
            // This points into the static table and stays valid for the program's life. The caller
            // does not own it, and each call for the same number returns the same address.
            return &format;
        }
    }
    // Reached for numbers in the gaps, such as 116 to 129, for any number above 191, and for any
    // other value a header holds that the table lacks.
    return nullptr;
}

// The result is null in three cases that cannot be told apart: a number with no row, a block
// format such as 71, and a name-only row such as 30. The sRGB rows 29, 91 and 93 return the same
// layout as 28, 87 and 88, so the sRGB flag is visible only through findDxgiFormat.
const pixels::PlainLayout* plainLayout(std::uint32_t number)
{
    // Going through the one lookup keeps both functions in agreement on which numbers exist.
    const DxgiFormat* format = findDxgiFormat(number);
    // Typeless rows that carry a layout, such as 27 or 60, decode like their UNORM siblings
    // because they point at the same layout. findFaces in the cube loader takes bytesPerPixel from
    // this result, and a null result gives 0, which makes loadCube refuse a plain cube.
    return format != nullptr ? format->layout : nullptr;
}

} // namespace dds

} // namespace glintvale
