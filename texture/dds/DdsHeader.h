// The fields of a DDS file's header that the loader reads, and of the DX10 header that
// follows it when the FourCC is "DX10".
#pragma once

#include "common/FieldReader.h"

#include <cstdint>

namespace glintvale {

namespace dds {

// Magic and the 124-byte header; the image data (or the DX10 header) starts here.
constexpr int headerEnd = 128;
constexpr int dx10HeaderSize = 20;

constexpr std::uint32_t headerFlagPitch = 0x8;
constexpr std::uint32_t headerFlagDepth = 0x800000;
constexpr std::uint32_t pixelFlagAlphaPixels = 0x1;
constexpr std::uint32_t pixelFlagFourCc = 0x4;
constexpr std::uint32_t pixelFlagPaletteIndexed8 = 0x20;
constexpr std::uint32_t pixelFlagLuminance = 0x20000;
constexpr std::uint32_t caps2CubeMap = 0x200;
constexpr std::uint32_t caps2Volume = 0x200000;

constexpr std::uint32_t fourCcDx10 = 0x30315844; // "DX10"

// Values of the DX10 header's resource dimension; 0 leaves it to the old header's fields.
constexpr std::uint32_t dimensionUnknown = 0;
constexpr std::uint32_t dimensionTexture1d = 2;
constexpr std::uint32_t dimensionTexture2d = 3;
constexpr std::uint32_t dimensionTexture3d = 4;
constexpr std::uint32_t miscTextureCube = 0x4;

struct Header {
    std::uint32_t flags;
    std::int32_t height;
    std::int32_t width;
    std::int32_t pitchOrLinearSize;
    std::uint32_t depth;
    std::int32_t mipmapCount;
    std::uint32_t pixelFlags;
    std::uint32_t fourCc;
    std::uint32_t bitCount;
    std::uint32_t redMask;
    std::uint32_t greenMask;
    std::uint32_t blueMask;
    std::uint32_t alphaMask;
    std::uint32_t caps2;
};

struct Dx10Header {
    std::uint32_t dxgiFormat;
    std::uint32_t resourceDimension;
    std::uint32_t miscFlags;
    std::uint32_t arraySize;
};

// Reads the magic and header from the reader's start; false, with the reason set, for a
// file that is not DDS or ends inside the header.
bool readHeader(FieldReader& reader, Header& header);

// Slices in the top level: the depth of a volume (by the volume flag or the depth flag), 1
// for any other file. Level i of a volume holds max(1, depth >> i) slices.
std::uint32_t volumeDepth(const Header& header);

// Reads the 20 bytes after the header; false, with the reason set, when the file ends first.
bool readDx10Header(FieldReader& reader, Dx10Header& dx10);

} // namespace dds

} // namespace glintvale
