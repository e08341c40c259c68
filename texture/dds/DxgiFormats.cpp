#include "dds/DxgiFormats.h"

#include <GL/glew.h>

#include <iterator>

namespace glintvale {

namespace dds {

namespace {

// Indexed by number, 0 to 115: the formats of the DX10 header's table.
constexpr const char* names[] = {
    "UNKNOWN", "R32G32B32A32_TYPELESS", "R32G32B32A32_FLOAT", "R32G32B32A32_UINT", "R32G32B32A32_SINT",
    "R32G32B32_TYPELESS", "R32G32B32_FLOAT", "R32G32B32_UINT", "R32G32B32_SINT", "R16G16B16A16_TYPELESS",
    "R16G16B16A16_FLOAT", "R16G16B16A16_UNORM", "R16G16B16A16_UINT", "R16G16B16A16_SNORM", "R16G16B16A16_SINT",
    "R32G32_TYPELESS", "R32G32_FLOAT", "R32G32_UINT", "R32G32_SINT", "R32G8X24_TYPELESS",
    "D32_FLOAT_S8X24_UINT", "R32_FLOAT_X8X24_TYPELESS", "X32_TYPELESS_G8X24_UINT", "R10G10B10A2_TYPELESS",
    "R10G10B10A2_UNORM", "R10G10B10A2_UINT", "R11G11B10_FLOAT", "R8G8B8A8_TYPELESS", "R8G8B8A8_UNORM",
    "R8G8B8A8_UNORM_SRGB", "R8G8B8A8_UINT", "R8G8B8A8_SNORM", "R8G8B8A8_SINT", "R16G16_TYPELESS",
    "R16G16_FLOAT", "R16G16_UNORM", "R16G16_UINT", "R16G16_SNORM", "R16G16_SINT", "R32_TYPELESS", "D32_FLOAT",
    "R32_FLOAT", "R32_UINT", "R32_SINT", "R24G8_TYPELESS", "D24_UNORM_S8_UINT", "R24_UNORM_X8_TYPELESS",
    "X24_TYPELESS_G8_UINT", "R8G8_TYPELESS", "R8G8_UNORM", "R8G8_UINT", "R8G8_SNORM", "R8G8_SINT",
    "R16_TYPELESS", "R16_FLOAT", "D16_UNORM", "R16_UNORM", "R16_UINT", "R16_SNORM", "R16_SINT", "R8_TYPELESS",
    "R8_UNORM", "R8_UINT", "R8_SNORM", "R8_SINT", "A8_UNORM", "R1_UNORM", "R9G9B9E5_SHAREDEXP",
    "R8G8_B8G8_UNORM", "G8R8_G8B8_UNORM", "BC1_TYPELESS", "BC1_UNORM", "BC1_UNORM_SRGB", "BC2_TYPELESS",
    "BC2_UNORM", "BC2_UNORM_SRGB", "BC3_TYPELESS", "BC3_UNORM", "BC3_UNORM_SRGB", "BC4_TYPELESS", "BC4_UNORM",
    "BC4_SNORM", "BC5_TYPELESS", "BC5_UNORM", "BC5_SNORM", "B5G6R5_UNORM", "B5G5R5A1_UNORM", "B8G8R8A8_UNORM",
    "B8G8R8X8_UNORM", "R10G10B10_XR_BIAS_A2_UNORM", "B8G8R8A8_TYPELESS", "B8G8R8A8_UNORM_SRGB",
    "B8G8R8X8_TYPELESS", "B8G8R8X8_UNORM_SRGB", "BC6H_TYPELESS", "BC6H_UF16", "BC6H_SF16", "BC7_TYPELESS",
    "BC7_UNORM", "BC7_UNORM_SRGB", "AYUV", "Y410", "Y416", "NV12", "P010", "P016", "420_OPAQUE", "YUY2",
    "Y210", "Y216", "NV11", "AI44", "IA44", "P8", "A8P8", "B4G4R4A4_UNORM",
};

// Later numbers DXGI names; none of them holds a picture this library reads.
struct LateName {
    std::uint32_t number;
    const char* name;
};
constexpr LateName lateNames[] = {
    {130, "P208"}, {131, "V208"}, {132, "V408"}, {189, "SAMPLER_FEEDBACK_MIN_MIP_OPAQUE"},
    {190, "SAMPLER_FEEDBACK_MIP_REGION_USED_OPAQUE"}, {191, "A4B4G4R4_UNORM"},
};

} // namespace

const char* dxgiFormatName(std::uint32_t number)
{
    if (number < std::size(names)) {
        return names[number];
    }
    for (const LateName& late : lateNames) {
        if (late.number == number) {
            return late.name;
        }
    }
    return nullptr;
}

int dxgiBlockFormat(std::uint32_t number)
{
    switch (number) {
    case 70: case 71: case 72: return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    case 73: case 74: case 75: return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    case 76: case 77: case 78: return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    case 79: case 80: return GL_COMPRESSED_RED_RGTC1;
    case 81: return GL_COMPRESSED_SIGNED_RED_RGTC1;
    case 82: case 83: return GL_COMPRESSED_RG_RGTC2;
    case 84: return GL_COMPRESSED_SIGNED_RG_RGTC2;
    case 94: case 95: return GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT;
    case 96: return GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT;
    case 97: case 98: case 99: return GL_COMPRESSED_RGBA_BPTC_UNORM;
    default: return 0;
    }
}

} // namespace dds

} // namespace glintvale
