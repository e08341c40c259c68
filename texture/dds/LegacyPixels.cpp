#include "dds/LegacyPixels.h"

#include "common/ByteOrder.h"
#include "common/FieldReader.h"
#include "common/LoadRefusal.h"
#include "common/MaskedChannel.h"
#include "common/Palette.h"
#include "common/PixelStore.h"
#include "dds/DdsRows.h"
#include "pixels/RedBlueSwap.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace glintvale {

namespace dds {

namespace {

// How one uncompressed pixel is stored and which texture components it becomes.
struct MaskedPixels {
    int bytesPerPixel;
    int components; // 1 (alpha only), 3 or 4
    bool luminance; // the red mask holds a grey level
    MaskedChannel red;
    MaskedChannel green;
    MaskedChannel blue;
    MaskedChannel alpha;

    SourcePixel pixelOf(std::uint32_t value) const
    {
        const std::uint8_t level = red(value);
        return luminance ? SourcePixel {level, level, level, alpha(value)}
                         : SourcePixel {level, green(value), blue(value), alpha(value)};
    }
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

void decodeMaskedRow(const MaskedPixels& masked, const unsigned char* in, unsigned char* out, int count)
{
    const int bytes = masked.bytesPerPixel;
    if (masked.components == 1) {
        for (int x = 0; x < count; ++x) {
            out[x] = masked.alpha(readPixelValue(in + bytes * x, bytes));
        }
        return;
    }
    storePixels(out, count, masked.components,
        [&masked, in, bytes](int x) { return masked.pixelOf(readPixelValue(in + bytes * x, bytes)); });
}

// Rows padded to 4 bytes unless the header states a pitch that holds a row.
StoredRows legacyRows(const Header& header, std::int64_t dataStart, int bytesPerPixel)
{
    const std::int64_t rowBytes = static_cast<std::int64_t>(header.width) * bytesPerPixel;
    const bool pitchGiven = (header.flags & headerFlagPitch) != 0 && header.pitchOrLinearSize >= rowBytes;
    return {dataStart, pitchGiven ? header.pitchOrLinearSize : (rowBytes + 3) / 4 * 4, bytesPerPixel};
}

} // namespace

Texture* loadMaskedPixels(const FileData& file, const Header& header, Widening widening)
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
    // Only the masks the pixels are read through must make sense: writers leave unused ones
    // (alpha without the alpha flag, green and blue of luminance) as they please.
    const BitMasks used {hasColour ? redMask : 0, hasColour && !luminance ? greenMask : 0,
        hasColour && !luminance ? blueMask : 0, components != 3 ? alphaMask : 0};
    if (!checkBitMasks(used, static_cast<int>(header.bitCount), "DDS")) {
        return nullptr;
    }
    const MaskedPixels masked {static_cast<int>(header.bitCount / 8), components, luminance,
        MaskedChannel(used.red, widening), MaskedChannel(used.green, widening), MaskedChannel(used.blue, widening),
        MaskedChannel(used.alpha, widening)};

    const StoredRows rows = legacyRows(header, headerEnd, masked.bytesPerPixel);
    std::unique_ptr<Texture> texture = makeRowsTexture(file, rows, header.width, header.height, components);
    if (!texture) {
        return nullptr;
    }
    char label[80];
    std::snprintf(label, sizeof label, "%u-bit%s masks %08X %08X %08X %08X", header.bitCount,
        luminance ? " luminance" : "", redMask, greenMask, blueMask, alphaMask);
    texture->fileFormat = label;
    // The usual blue-green-red(-alpha) bytes, one texture byte per file byte, go the fast way.
    const bool reversedBytes = !luminance && redMask == 0xFF0000 && greenMask == 0xFF00 && blueMask == 0xFF
        && masked.bytesPerPixel == components && (components == 3 || alphaMask == 0xFF000000);
    if (reversedBytes) {
        readRows(file, rows, *texture, [components](const unsigned char* in, unsigned char* out, int count) {
            swapRedAndBlue(in, out, count, components);
        });
    } else {
        readRows(file, rows, *texture, [&masked](const unsigned char* in, unsigned char* out, int count) {
            decodeMaskedRow(masked, in, out, count);
        });
    }
    return texture.release();
}

Texture* loadPalettePixels(const FileData& file, const Header& header)
{
    FieldReader reader(file, headerEnd);
    reader.begin("DDS palette", 256 * 4);
    const unsigned char* entries = reader.take(256 * 4);
    if (entries == nullptr) {
        return nullptr;
    }
    if (reader.bytesLeft() == 0) {
        return refuseLoad("the DDS file holds no pixel data");
    }
    Palette palette;
    std::memcpy(palette.data(), entries, sizeof palette); // red, green, blue, alpha, as a source pixel
    // Old writers leave every entry's fourth byte 0; such a palette holds no alpha.
    const bool hasAlpha = std::any_of(palette.begin(), palette.end(), [](const SourcePixel& entry) { return entry.alpha != 0; });
    const int components = hasAlpha ? 4 : 3;
    const StoredRows rows = legacyRows(header, reader.offset(), 1);
    std::unique_ptr<Texture> texture = makeRowsTexture(file, rows, header.width, header.height, components);
    if (!texture) {
        return nullptr;
    }
    texture->fileFormat = "8-bit palette";
    readRows(file, rows, *texture, [&palette, components](const unsigned char* in, unsigned char* out, int count) {
        expandIndices(palette, in, 8, out, count, components);
    });
    return texture.release();
}

} // namespace dds

} // namespace glintvale
