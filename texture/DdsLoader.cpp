#include "DdsLoader.h"

#include "ByteOrder.h"
#include "CompressedTexture.h"
#include "FieldReader.h"
#include "FileData.h"
#include "ImageSize.h"
#include "LoadFailure.h"
#include "RedBlueSwap.h"
#include "Texture.h"
#include "TextureRows.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <memory>
#include <new>

namespace {

constexpr std::uint32_t ddsMagic = 0x20534444; // "DDS "
// Magic and the 124-byte header; the image data starts right after.
constexpr int dataOffset = 128;

constexpr std::uint32_t headerFlagPitch = 0x8;
constexpr std::uint32_t pixelFlagAlphaPixels = 0x1;
constexpr std::uint32_t pixelFlagFourCc = 0x4;
constexpr std::uint32_t pixelFlagLuminance = 0x20000;

constexpr std::uint32_t fourCcDxt1 = 0x31545844;
constexpr std::uint32_t fourCcDxt3 = 0x33545844;
constexpr std::uint32_t fourCcDxt5 = 0x35545844;

struct DdsHeader {
    std::uint32_t flags;
    std::int32_t height;
    std::int32_t width;
    std::int32_t pitchOrLinearSize;
    std::int32_t mipmapCount;
    std::uint32_t pixelFlags;
    std::uint32_t fourCc;
    std::uint32_t bitCount;
    std::uint32_t redMask;
    std::uint32_t greenMask;
    std::uint32_t blueMask;
    std::uint32_t alphaMask;
};

bool readHeader(FieldReader& reader, DdsHeader& header)
{
    reader.begin("DDS header", dataOffset);
    const std::uint32_t magic = reader.u32();
    if (reader.ok() && magic != ddsMagic) {
        refuseLoad("not a DDS file: it does not start with \"DDS \"");
        return false;
    }
    reader.skip(4); // header size
    header.flags = reader.u32();
    header.height = reader.s32();
    header.width = reader.s32();
    header.pitchOrLinearSize = reader.s32();
    reader.skip(4); // depth: only the first slice of a volume is read
    header.mipmapCount = reader.s32();
    reader.skip(11 * 4 + 4); // reserved, pixel-format size
    header.pixelFlags = reader.u32();
    header.fourCc = reader.u32();
    header.bitCount = reader.u32();
    header.redMask = reader.u32();
    header.greenMask = reader.u32();
    header.blueMask = reader.u32();
    header.alphaMask = reader.u32();
    reader.skip(4 * 4 + 4); // capabilities, reserved
    return reader.ok();
}

// The four characters of a FourCC as the file stores them, unprintable bytes in hex.
std::string fourCcText(std::uint32_t fourCc)
{
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const unsigned char c = static_cast<unsigned char>(fourCc >> (8 * i));
        if (c >= 0x20 && c < 0x7F) {
            text += static_cast<char>(c);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
        }
    }
    return text;
}

int fullChainLevels(int width, int height)
{
    int levels = 1;
    while (width > 1 || height > 1) {
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
        ++levels;
    }
    return levels;
}

Texture* loadCompressed(FileData& file, const DdsHeader& header)
{
    const bool hasAlpha = (header.pixelFlags & pixelFlagAlphaPixels) != 0;
    int format = 0;
    int components = 4;
    int chainFactor = 4;
    switch (header.fourCc) {
    case fourCcDxt1:
        format = hasAlpha ? GL_COMPRESSED_RGBA_S3TC_DXT1_EXT : GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
        components = 3;
        chainFactor = 2;
        break;
    case fourCcDxt3: format = GL_COMPRESSED_RGBA_S3TC_DXT3_EXT; break;
    case fourCcDxt5: format = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT; break;
    default: return refuseLoad("DDS FourCC \"%s\" is not supported", fourCcText(header.fourCc).c_str());
    }

    const int levels = std::clamp(header.mipmapCount, 1, fullChainLevels(header.width, header.height));
    std::int64_t chainSize = 0;
    for (int level = 0; level < levels; ++level) {
        chainSize += static_cast<std::int64_t>(
            CompressedTexture::levelSize(format, header.width >> level, header.height >> level));
    }

    // The header's own estimate of the data: the top level, or the linear size scaled up
    // for a chain. It may add room past the levels, but never more than the file holds, so
    // a forged size cannot make a small file allocate gigabytes.
    const std::int64_t topLevelSize =
        static_cast<std::int64_t>(CompressedTexture::levelSize(format, header.width, header.height));
    const std::int64_t linearSize = header.pitchOrLinearSize;
    const std::int64_t estimate = linearSize == 0 ? topLevelSize
        : static_cast<std::uint32_t>(header.mipmapCount) <= 1 ? linearSize
                                                              : linearSize * chainFactor;
    const std::int64_t available = file.length - dataOffset;
    const auto dataSize = static_cast<int>(std::max(chainSize, std::min(estimate, available)));

    std::unique_ptr<CompressedTexture> texture(
        new (std::nothrow) CompressedTexture(header.width, header.height, components, format, levels, dataSize));
    if (!texture || texture->pixels == nullptr) {
        return refuseLoad("out of memory for %d bytes of compressed blocks", dataSize);
    }
    texture->rowZeroIsTop = true;
    file.seek(dataOffset);
    file.read(texture->pixels, static_cast<int>(std::min<std::int64_t>(dataSize, available)));
    return texture.release();
}

// One channel described by a bit mask: its lowest run of set bits, scaled to 0..255.
class MaskedChannel {
public:
    explicit MaskedChannel(std::uint32_t mask)
    {
        if (mask == 0) {
            return;
        }
        while (((mask >> shift) & 1) == 0) {
            ++shift;
        }
        int bits = 0;
        while (shift + bits < 32 && ((mask >> (shift + bits)) & 1) != 0) {
            ++bits;
        }
        maximum = (std::uint64_t {1} << bits) - 1;
    }

    std::uint8_t extract(std::uint32_t pixel) const
    {
        if (maximum == 0) {
            return 0;
        }
        const std::uint64_t field = (pixel >> shift) & maximum;
        return static_cast<std::uint8_t>(maximum == 255 ? field : field * 255 / maximum);
    }

private:
    int shift = 0;
    std::uint64_t maximum = 0;
};

// How one uncompressed pixel is stored and which texture components it becomes.
struct UncompressedLayout {
    int bytesPerPixel;
    int components; // 1 (alpha only), 3 or 4
    bool luminance; // the red mask holds a grey level
    MaskedChannel red;
    MaskedChannel green;
    MaskedChannel blue;
    MaskedChannel alpha;
};

std::uint32_t readPixelValue(const unsigned char* in, int bytesPerPixel)
{
    switch (bytesPerPixel) {
    case 1: return in[0];
    case 2: return readU16(in);
    case 3: return in[0] | (in[1] << 8) | (static_cast<std::uint32_t>(in[2]) << 16);
    default: return readU32(in);
    }
}

void decodeRow(const UncompressedLayout& layout, const unsigned char* in, unsigned char* out, int count)
{
    for (int x = 0; x < count; ++x, in += layout.bytesPerPixel) {
        const std::uint32_t pixel = readPixelValue(in, layout.bytesPerPixel);
        if (layout.components == 1) {
            *out++ = layout.alpha.extract(pixel);
            continue;
        }
        const std::uint8_t red = layout.red.extract(pixel);
        *out++ = red;
        *out++ = layout.luminance ? red : layout.green.extract(pixel);
        *out++ = layout.luminance ? red : layout.blue.extract(pixel);
        if (layout.components == 4) {
            *out++ = layout.alpha.extract(pixel);
        }
    }
}

// Reads the top level (the first slice of a volume) row by row, the file's first row
// becoming row 0 as with the compressed blocks. Rows the file does not hold stay black.
Texture* loadUncompressed(FileData& file, const DdsHeader& header)
{
    if (header.bitCount != 8 && header.bitCount != 16 && header.bitCount != 24 && header.bitCount != 32) {
        return refuseLoad("%u bits per pixel is not supported", header.bitCount);
    }
    std::uint32_t redMask = header.redMask;
    std::uint32_t greenMask = header.greenMask;
    std::uint32_t blueMask = header.blueMask;
    std::uint32_t alphaMask = header.alphaMask;
    const bool hasAlpha = (header.pixelFlags & pixelFlagAlphaPixels) != 0;
    const bool luminance = (header.pixelFlags & pixelFlagLuminance) != 0;
    // Writers that leave the masks out mean the usual blue-green-red(-alpha) byte order.
    if ((redMask | greenMask | blueMask | alphaMask) == 0 && header.bitCount >= 24) {
        redMask = 0xFF0000;
        greenMask = 0xFF00;
        blueMask = 0xFF;
        alphaMask = header.bitCount == 32 && hasAlpha ? 0xFF000000 : 0;
    }
    const bool hasColour = luminance ? redMask != 0 : (redMask | greenMask | blueMask) != 0;
    if (!hasColour && alphaMask == 0) {
        return refuseLoad("the DDS pixel format has no colour or alpha mask");
    }
    const int components = !hasColour ? 1 : hasAlpha && alphaMask != 0 ? 4 : 3;
    const UncompressedLayout layout {static_cast<int>(header.bitCount / 8), components, luminance,
        MaskedChannel(redMask), MaskedChannel(greenMask), MaskedChannel(blueMask), MaskedChannel(alphaMask)};

    std::unique_ptr<Texture> texture = makeTexture(header.width, header.height, components, PixelFill::black);
    if (!texture) {
        return nullptr;
    }
    texture->rowZeroIsTop = true;
    // The usual blue-green-red(-alpha) bytes, one texture byte per file byte, go the fast way.
    const bool reversedBytes = !luminance && redMask == 0xFF0000 && greenMask == 0xFF00 && blueMask == 0xFF
        && layout.bytesPerPixel == components && (components == 3 || alphaMask == 0xFF000000);
    const std::int64_t rowBytes = static_cast<std::int64_t>(header.width) * layout.bytesPerPixel;
    const bool pitchGiven = (header.flags & headerFlagPitch) != 0 && header.pitchOrLinearSize >= rowBytes;
    const std::int64_t stride = pitchGiven ? header.pitchOrLinearSize : (rowBytes + 3) / 4 * 4;
    const TextureRows rows(*texture, false);
    for (int row = 0; row < header.height; ++row) {
        const std::int64_t rowStart = dataOffset + row * stride;
        if (rowStart >= file.length) {
            break;
        }
        const std::int64_t held = std::min<std::int64_t>(rowBytes, file.length - rowStart);
        const int pixels = static_cast<int>(held / layout.bytesPerPixel);
        const unsigned char* in = file.data + rowStart;
        unsigned char* out = rows.row(row);
        if (reversedBytes) {
            swapRedAndBlue(in, out, pixels, components);
        } else {
            decodeRow(layout, in, out, pixels);
        }
    }
    return texture.release();
}

} // namespace

Texture* DdsLoader::load(FileData* file)
{
    clearLoadFailure();
    FieldReader reader(*file);
    DdsHeader header;
    if (!readHeader(reader, header) || !checkImageSize(header.width, header.height)) {
        return nullptr;
    }
    // Blocks or rows the file does not hold stay black, but a picture with none is not in the file.
    if (reader.bytesLeft() == 0) {
        return refuseLoad("the DDS file holds no pixel data");
    }
    if ((header.pixelFlags & pixelFlagFourCc) != 0) {
        return loadCompressed(*file, header);
    }
    return loadUncompressed(*file, header);
}
