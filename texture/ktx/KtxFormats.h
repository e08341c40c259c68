// What the KTX loaders make of a container's pixel format: KTX 1 names it with OpenGL's
// internal format, format and type, KTX 2 with a Vulkan format number. Either becomes blocks
// kept compressed, a plain layout decoded to 8 bits, or a refusal that names the format.
#pragma once

#include "pixels/PlainLayouts.h"

#include <cstdint>
#include <string>

namespace glintvale {

namespace ktx {

struct PixelFormat {
    std::string name; // "BC7_UNORM_BLOCK", "GL_COMPRESSED_RGBA_S3TC_DXT5_EXT", "RGBA/UNSIGNED_BYTE"
    int blockFormat = 0; // the OpenGL compressed format of block data, sRGB forms as named
    const pixels::PlainLayout* layout = nullptr;
    bool srgb = false; // plain texels whose colour channels are sRGB-encoded
    int elementBytes = 1; // the unit a big-endian KTX 1 file swaps
    std::string refusal; // why the format is not read; empty when it is
};

PixelFormat fromVkFormat(std::uint32_t vkFormat);

PixelFormat fromGlFormat(std::uint32_t glType, std::uint32_t glFormat, std::uint32_t glInternalFormat);

} // namespace ktx

} // namespace glintvale
