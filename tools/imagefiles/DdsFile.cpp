/*
 * Builds DDS files. compressed, dx10 and uncompressed each fill a Fields, for FourCC blocks, a
 * DX10 header or bit masks, and file writes it out. file writes the magic and seven header words,
 * then zeros up to the pixel format at byte 76, its 32 bytes, two capability words and zeros up to
 * dataOffset. Then come the 20-byte DX10 header when the FourCC is "DX10", and the data unchanged.
 */
#include "DdsFile.h"

#include <string>

namespace imagefiles {

namespace ddsfile {

namespace {

constexpr std::uint32_t headerSize = 124;
constexpr std::uint32_t pixelFormatSize = 32;
// Counted from the start of the file: 4 magic bytes, then 7 header words (28 bytes), then 44
// reserved bytes.
constexpr std::size_t pixelFormatOffset = 76; // after eleven reserved words
constexpr std::uint32_t capabilityTexture = 0x1000;

} // namespace

Fields compressed(const char* fourCc, std::uint32_t width, std::uint32_t height)
{
    Fields fields;
    fields.width = width;
    fields.height = height;
    fields.pixelFlags = fourCcFlag;
    for (int i = 0; i < 4; ++i) {
        // Copies exactly four characters, so fourCc must point at least that far; a terminating
        // null is neither needed nor copied.
        fields.fourCc[i] = fourCc[i];
    }
    return fields;
}

Fields dx10(std::uint32_t dxgiFormat, std::uint32_t width, std::uint32_t height)
{
    Fields fields = compressed("DX10", width, height);
    fields.dxgiFormat = dxgiFormat;
    return fields;
}

Fields uncompressed(std::uint32_t width, std::uint32_t height, std::uint32_t pixelFlags, std::uint32_t bitCount,
    std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha)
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

Bytes file(const Fields& fields, const Bytes& data)
{
    Bytes bytes = {'D', 'D', 'S', ' '};
    for (std::uint32_t value : {headerSize, fields.flags, fields.height, fields.width, fields.pitchOrLinearSize,
             fields.depth, fields.mipmapCount}) {
        appendLittleEndian(bytes, value, 4);
    }
    bytes.resize(pixelFormatOffset, 0);
    appendLittleEndian(bytes, pixelFormatSize, 4);
    appendLittleEndian(bytes, fields.pixelFlags, 4);
    bytes.insert(bytes.end(), fields.fourCc, fields.fourCc + 4);
    appendLittleEndian(bytes, fields.bitCount, 4);
    for (std::uint32_t mask : fields.masks) {
        appendLittleEndian(bytes, mask, 4);
    }
    appendLittleEndian(bytes, capabilityTexture, 4);
    appendLittleEndian(bytes, fields.caps2, 4);
    // Leaves every word after caps2 zero up to byte 128.
    bytes.resize(dataOffset, 0);
    if (std::string(fields.fourCc, 4) == "DX10") {
        for (std::uint32_t value : {fields.dxgiFormat, fields.resourceDimension, fields.miscFlags, fields.arraySize,
                 std::uint32_t {0}}) {
            appendLittleEndian(bytes, value, 4);
        }
    }
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

} // namespace ddsfile

} // namespace imagefiles
