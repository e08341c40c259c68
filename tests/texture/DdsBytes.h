// Builds DDS files byte by byte for the tests: the magic, the 124-byte header with the
// fields the loader reads, then the image data exactly as given.
#pragma once

#include "LoaderTestBytes.h"

#include <cstdint>

namespace dds {

// Header flags (pitch, depth) first, then the pixel-format flags.
constexpr std::uint32_t flagPitch = 0x8;
constexpr std::uint32_t flagDepth = 0x800000;
constexpr std::uint32_t alphaPixels = 0x1;
constexpr std::uint32_t alphaOnly = 0x2;
constexpr std::uint32_t fourCcFlag = 0x4;
constexpr std::uint32_t rgb = 0x40;
constexpr std::uint32_t luminance = 0x20000;

// The defaults describe a 4x4 image with no pitch, depth, mipmap count or pixel-format flags; the
// builders below override them.
struct Fields {
    std::uint32_t flags = 0x1007; // caps, height, width, pixel format
    std::uint32_t height = 4;
    std::uint32_t width = 4;
    std::uint32_t pitchOrLinearSize = 0;
    std::uint32_t depth = 0;
    std::uint32_t mipmapCount = 0;
    std::uint32_t pixelFlags = 0;
    char fourCc[4] = {0, 0, 0, 0};
    std::uint32_t bitCount = 0;
    std::uint32_t masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha
};

// Copies exactly four characters, so the string passed must have at least four.
inline Fields compressed(const char* fourCc, std::uint32_t width, std::uint32_t height)
{
    Fields fields;
    fields.width = width;
    fields.height = height;
    fields.pixelFlags = fourCcFlag;
    for (int i = 0; i < 4; ++i) {
        fields.fourCc[i] = fourCc[i];
    }
    return fields;
}

inline Fields uncompressed(std::uint32_t width, std::uint32_t height, std::uint32_t pixelFlags,
    std::uint32_t bitCount, std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha)
{
    Fields fields;
    fields.width = width;
    fields.height = height;
    fields.pixelFlags = pixelFlags;
    fields.bitCount = bitCount;
    fields.masks[0] = red;
    fields.masks[1] = green;
    fields.masks[2] = blue;
    fields.masks[3] = alpha;
    return fields;
}

inline Bytes file(const Fields& fields, const Bytes& data)
{
    Bytes bytes = {'D', 'D', 'S', ' '};
    // 124 is the header size; the fields follow it in file order.
    appendLittleEndian(bytes, 124, 4);
    appendLittleEndian(bytes, fields.flags, 4);
    appendLittleEndian(bytes, fields.height, 4);
    appendLittleEndian(bytes, fields.width, 4);
    appendLittleEndian(bytes, fields.pitchOrLinearSize, 4);
    appendLittleEndian(bytes, fields.depth, 4);
    appendLittleEndian(bytes, fields.mipmapCount, 4);
    // Zero-fills the reserved words so that the pixel-format block begins at byte 76.
    bytes.resize(76, 0); // reserved
    // 32 is the size of the pixel-format block: size, flags, FourCC, bit count and four masks.
    appendLittleEndian(bytes, 32, 4);
    appendLittleEndian(bytes, fields.pixelFlags, 4);
    bytes.insert(bytes.end(), fields.fourCc, fields.fourCc + 4);
    appendLittleEndian(bytes, fields.bitCount, 4);
    for (std::uint32_t mask : fields.masks) {
        appendLittleEndian(bytes, mask, 4);
    }
    appendLittleEndian(bytes, 0x1000, 4); // texture capability
    // Pads to 4 magic bytes + 124 header bytes = 128; after the capability word at 108 the rest
    // stays zero, and the data starts at byte 128.
    bytes.resize(128, 0);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

} // namespace dds
