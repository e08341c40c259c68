// Builds DDS files byte by byte for the tests: the magic, the 124-byte header with the
// fields the loader reads, then the image data exactly as given.
#pragma once

#include <cstdint>
#include <vector>

namespace dds {

using Bytes = std::vector<unsigned char>;

constexpr std::uint32_t flagPitch = 0x8;
constexpr std::uint32_t flagDepth = 0x800000;
constexpr std::uint32_t alphaPixels = 0x1;
constexpr std::uint32_t alphaOnly = 0x2;
constexpr std::uint32_t fourCcFlag = 0x4;
constexpr std::uint32_t rgb = 0x40;
constexpr std::uint32_t luminance = 0x20000;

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

inline void append32(Bytes& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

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
    append32(bytes, 124);
    append32(bytes, fields.flags);
    append32(bytes, fields.height);
    append32(bytes, fields.width);
    append32(bytes, fields.pitchOrLinearSize);
    append32(bytes, fields.depth);
    append32(bytes, fields.mipmapCount);
    bytes.resize(76, 0); // reserved
    append32(bytes, 32);
    append32(bytes, fields.pixelFlags);
    bytes.insert(bytes.end(), fields.fourCc, fields.fourCc + 4);
    append32(bytes, fields.bitCount);
    for (std::uint32_t mask : fields.masks) {
        append32(bytes, mask);
    }
    append32(bytes, 0x1000); // texture capability
    bytes.resize(128, 0);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

} // namespace dds
