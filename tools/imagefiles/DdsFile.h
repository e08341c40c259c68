// DDS files byte by byte: the magic, the 124-byte header with the fields the loader reads,
// then the image data exactly as given.
#pragma once

#include "ImageBytes.h"

#include <cstddef>
#include <cstdint>

namespace imagefiles {

namespace ddsfile {

// Magic and header: where the image data starts (or the DX10 header, 20 bytes more).
constexpr std::size_t dataOffset = 128;
constexpr std::size_t dx10DataOffset = dataOffset + 20;

// Fields of the DX10 header that follows the FourCC "DX10".
enum Dimension : std::uint32_t { texture1d = 2, texture2d = 3, texture3d = 4 };
constexpr std::uint32_t miscTextureCube = 0x4;
constexpr std::uint32_t caps2CubeMap = 0x200;
constexpr std::uint32_t caps2Volume = 0x200000;

// Bits of the header's flags beyond the four every file sets.
enum HeaderFlag : std::uint32_t { flagPitch = 0x8, flagDepth = 0x800000 };

// Bits of the pixel format's flags.
enum PixelFormatFlag : std::uint32_t {
    alphaPixels = 0x1, alphaOnly = 0x2, fourCcFlag = 0x4, paletteIndexed8 = 0x20, rgb = 0x40, luminance = 0x20000
};

struct Fields {
    std::uint32_t flags = 0x1007; // capabilities, height, width, pixel format
    std::uint32_t height = 4;
    std::uint32_t width = 4;
    std::uint32_t pitchOrLinearSize = 0;
    std::uint32_t depth = 0;
    std::uint32_t mipmapCount = 0;
    std::uint32_t pixelFlags = 0;
    char fourCc[4] = {0, 0, 0, 0};
    std::uint32_t bitCount = 0;
    std::uint32_t masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha
    std::uint32_t caps2 = 0;
    // Written after the header when the FourCC is "DX10".
    std::uint32_t dxgiFormat = 0;
    std::uint32_t resourceDimension = texture2d;
    std::uint32_t miscFlags = 0;
    std::uint32_t arraySize = 1;
};

// Blocks of the given FourCC ("DXT1", "DXT5", ...).
Fields compressed(const char* fourCc, std::uint32_t width, std::uint32_t height);

// The DX10 header with the given DXGI format number.
Fields dx10(std::uint32_t dxgiFormat, std::uint32_t width, std::uint32_t height);

Fields uncompressed(std::uint32_t width, std::uint32_t height, std::uint32_t pixelFlags, std::uint32_t bitCount,
    std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha);

Bytes file(const Fields& fields, const Bytes& data);

} // namespace ddsfile

} // namespace imagefiles
