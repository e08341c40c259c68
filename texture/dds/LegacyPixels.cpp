#include "dds/LegacyPixels.h"

#include "LoadFailure.h"
#include "common/ByteOrder.h"
#include "common/FieldReader.h"
#include "common/RedBlueSwap.h"
#include "dds/DdsRows.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace glintvale {

namespace dds {

namespace {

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

// How one masked pixel is stored and which texture components it becomes.
struct MaskedFormat {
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

void decodeMaskedRow(const MaskedFormat& format, const unsigned char* in, unsigned char* out, int count)
{
    for (int x = 0; x < count; ++x, in += format.bytesPerPixel) {
        const std::uint32_t pixel = readPixelValue(in, format.bytesPerPixel);
        if (format.components == 1) {
            *out++ = format.alpha.extract(pixel);
            continue;
        }
        const std::uint8_t red = format.red.extract(pixel);
        *out++ = red;
        *out++ = format.luminance ? red : format.green.extract(pixel);
        *out++ = format.luminance ? red : format.blue.extract(pixel);
        if (format.components == 4) {
            *out++ = format.alpha.extract(pixel);
        }
    }
}

// Rows padded to 4 bytes unless the header states a pitch that holds a row.
StoredRows legacyRows(const Header& header, std::int64_t dataStart, int bytesPerPixel)
{
    const std::int64_t rowBytes = static_cast<std::int64_t>(header.width) * bytesPerPixel;
    const bool pitchGiven = (header.flags & headerFlagPitch) != 0 && header.pitchOrLinearSize >= rowBytes;
    return {dataStart, pitchGiven ? header.pitchOrLinearSize : (rowBytes + 3) / 4 * 4, bytesPerPixel};
}

} // namespace

Texture* loadMaskedPixels(const FileData& file, const Header& header)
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
    const MaskedFormat format {static_cast<int>(header.bitCount / 8), components, luminance, MaskedChannel(redMask),
        MaskedChannel(greenMask), MaskedChannel(blueMask), MaskedChannel(alphaMask)};

    const StoredRows rows = legacyRows(header, headerEnd, format.bytesPerPixel);
    std::unique_ptr<Texture> texture = makeRowsTexture(file, rows, header.width, header.height, components);
    if (!texture) {
        return nullptr;
    }
    char label[80];
    std::snprintf(label, sizeof label, "%u-bit%s masks %08X %08X %08X %08X", header.bitCount,
        luminance ? " luminance" : "", redMask, greenMask, blueMask, alphaMask);
    texture->fileLayout = label;
    // The usual blue-green-red(-alpha) bytes, one texture byte per file byte, go the fast way.
    const bool reversedBytes = !luminance && redMask == 0xFF0000 && greenMask == 0xFF00 && blueMask == 0xFF
        && format.bytesPerPixel == components && (components == 3 || alphaMask == 0xFF000000);
    if (reversedBytes) {
        readRows(file, rows, *texture, [components](const unsigned char* in, unsigned char* out, int count) {
            swapRedAndBlue(in, out, count, components);
        });
    } else {
        readRows(file, rows, *texture, [&format](const unsigned char* in, unsigned char* out, int count) {
            decodeMaskedRow(format, in, out, count);
        });
    }
    return texture.release();
}

Texture* loadPalettePixels(const FileData& file, const Header& header)
{
    constexpr std::int64_t paletteBytes = 256 * 4;
    FieldReader reader(file, headerEnd);
    reader.begin("DDS palette", paletteBytes);
    const unsigned char* entries = reader.take(paletteBytes);
    if (entries == nullptr) {
        return nullptr;
    }
    if (reader.bytesLeft() == 0) {
        return refuseLoad("the DDS file holds no pixel data");
    }
    unsigned char palette[256][4];
    std::memcpy(palette, entries, sizeof palette);
    // Old writers leave every entry's fourth byte 0; such a palette holds no alpha.
    bool hasAlpha = false;
    for (const auto& entry : palette) {
        hasAlpha = hasAlpha || entry[3] != 0;
    }
    const int components = hasAlpha ? 4 : 3;
    const StoredRows rows = legacyRows(header, headerEnd + paletteBytes, 1);
    std::unique_ptr<Texture> texture = makeRowsTexture(file, rows, header.width, header.height, components);
    if (!texture) {
        return nullptr;
    }
    texture->fileLayout = "8-bit palette";
    readRows(file, rows, *texture, [&palette, components](const unsigned char* in, unsigned char* out, int count) {
        for (int x = 0; x < count; ++x, out += components) {
            std::memcpy(out, palette[in[x]], static_cast<std::size_t>(components));
        }
    });
    return texture.release();
}

} // namespace dds

} // namespace glintvale
