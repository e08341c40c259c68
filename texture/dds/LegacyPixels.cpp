/*
 * Turns the old DDS header's masked and palette-indexed pixels into PlainTexels: a channel layout,
 * a stored pixel size, a start offset and a row decoder. maskedTexels checks the bit count and
 * masks, then picks alpha, grey, grey-alpha, RGB or RGBA texels. For whole-byte blue-green-red
 * layouts it installs a red-blue byte swap; for anything else it installs a per-pixel mask decoder
 * that shares one MaskedPixels record. paletteTexels reads the 256 entries after the header and
 * decodes each 8-bit index through them.
 */
#include "dds/LegacyPixels.h"

#include "common/ByteOrder.h"
#include "common/FieldReader.h"
#include "common/LoadRefusal.h"
#include "pixels/Palette.h"
#include "pixels/PixelStore.h"
#include "pixels/RedBlueSwap.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace glintvale {

namespace dds {

namespace {

// How one uncompressed pixel is stored and which texels it becomes; luminance is in the red mask.
struct MaskedPixels {
    int bytesPerPixel;
    Channels channels;
    MaskedChannel red;
    MaskedChannel green;
    MaskedChannel blue;
    MaskedChannel alpha;
};

// Assembles one stored pixel of 1 to 4 bytes. The three-byte case builds it low byte first, so
// bytes 01 02 03 give 0x030201. Only 8, 16, 24 and 32 bits get past maskedTexels, so the default
// case always reads 4 bytes.
std::uint32_t readPixelValue(const unsigned char* in, int bytesPerPixel)
{
    switch (bytesPerPixel) {
    case 1: return in[0];
    case 2: return readU16(in);
    case 3: return in[0] | (in[1] << 8) | (static_cast<std::uint32_t>(in[2]) << 16);
    default: return readU32(in);
    }
}

// Alpha, grey and grey-alpha rows are written here byte by byte through their channels. RGB and
// RGBA rows fall through to storePixels, which gets all four channel values of each pixel and
// keeps channelCount of them.
void decodeMaskedRow(const MaskedPixels& masked, const unsigned char* in, unsigned char* out, int count)
{
    const int bytes = masked.bytesPerPixel;
    switch (masked.channels) {
    case Channels::alpha:
        for (int x = 0; x < count; ++x) {
            out[x] = masked.alpha(readPixelValue(in + bytes * x, bytes));
        }
        return;
    case Channels::grey:
        for (int x = 0; x < count; ++x) {
            out[x] = masked.red(readPixelValue(in + bytes * x, bytes));
        }
        return;
    case Channels::greyAlpha:
        for (int x = 0; x < count; ++x) {
            const std::uint32_t value = readPixelValue(in + bytes * x, bytes);
            out[2 * x] = masked.red(value);
            out[2 * x + 1] = masked.alpha(value);
        }
        return;
    case Channels::rgb:
    case Channels::rgba: break;
    }
    storePixels(out, count, channelCount(masked.channels), [&masked, in, bytes](int x) {
        const std::uint32_t value = readPixelValue(in + bytes * x, bytes);
        return SourcePixel {masked.red(value), masked.green(value), masked.blue(value), masked.alpha(value)};
    });
}

} // namespace

bool maskedTexels(const Header& header, Widening widening, PlainTexels& texels, std::string& label)
{
    // bytesPerPixel is later taken as bitCount / 8, so only the whole-byte sizes that
    // readPixelValue handles may pass.
    if (header.bitCount != 8 && header.bitCount != 16 && header.bitCount != 24 && header.bitCount != 32) {
        refuseLoad("%u bits per pixel is not supported", header.bitCount);
        return false;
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
        // Alpha gets the top byte only at 32 bits with the alpha flag set. A 32-bit file without
        // the flag therefore reads as RGB and ignores its fourth byte.
        alphaMask = header.bitCount == 32 && hasAlpha ? 0xFF000000 : 0;
    }
    // Luminance is read from the red mask alone, so the green and blue masks do not count as
    // colour there.
    const bool hasColour = luminance ? redMask != 0 : (redMask | greenMask | blueMask) != 0;
    if (!hasColour && alphaMask == 0) {
        refuseLoad("the DDS pixel format has no colour or alpha mask");
        return false;
    }
    // An alpha-only picture must keep its alpha, and the check above makes that mask nonzero.
    // Otherwise alpha is kept only when both the flag and a mask are present.
    const bool alphaKept = !hasColour || (hasAlpha && alphaMask != 0);
    // Only the masks the pixels are read through must make sense: writers leave unused ones
    // (alpha without the alpha flag, green and blue of luminance) as they please.
    const BitMasks used {hasColour ? redMask : 0, hasColour && !luminance ? greenMask : 0,
        hasColour && !luminance ? blueMask : 0, alphaKept ? alphaMask : 0};
    if (!checkBitMasks(used, static_cast<int>(header.bitCount), "DDS")) {
        return false;
    }
    // For example, the luminance flag with red 0xFF, alpha 0xFF00 and the alpha flag gives
    // greyAlpha; the same masks without the alpha flag give grey.
    const Channels channels = !hasColour ? Channels::alpha
        : luminance                      ? (alphaKept ? Channels::greyAlpha : Channels::grey)
        : alphaKept                      ? Channels::rgba
                                         : Channels::rgb;
    // The record is shared so that every copy of the decodeRow function refers to the same one.
    const auto masked = std::make_shared<const MaskedPixels>(MaskedPixels {static_cast<int>(header.bitCount / 8),
        channels, MaskedChannel(used.red, widening), MaskedChannel(used.green, widening),
        MaskedChannel(used.blue, widening), MaskedChannel(used.alpha, widening)});

    texels.channels = channels;
    // A texture shows luminance as RGB.
    texels.textureComponents = channels == Channels::grey ? 3 : channels == Channels::greyAlpha ? 4 : 0;
    texels.bytesPerPixel = masked->bytesPerPixel;
    // Old-header rows are padded unless the header states a pitch, and the pixels start right
    // after the header.
    texels.paddedRows = true;
    texels.dataStart = headerEnd;
    // The usual blue-green-red(-alpha) bytes, one texel byte per file byte, go the fast way.
    const int components = channelCount(channels);
    // The fast path needs whole-byte channels in blue-green-red order and one stored byte per
    // texel component. 24-bit BGR and 32-bit BGRA qualify; 32-bit BGRX, with 3 components in 4
    // bytes, goes through the mask decoder.
    const bool reversedBytes = !luminance && redMask == 0xFF0000 && greenMask == 0xFF00 && blueMask == 0xFF
        && masked->bytesPerPixel == components && (components == 3 || alphaMask == 0xFF000000);
    if (reversedBytes) {
        texels.decodeRow = [components](const unsigned char* in, unsigned char* out, int count) {
            swapRedAndBlue(in, out, count, components);
        };
    } else {
        texels.decodeRow = [masked](const unsigned char* in, unsigned char* out, int count) {
            decodeMaskedRow(*masked, in, out, count);
        };
    }
    // The label shows the masks after the defaults above, for example "32-bit masks 00FF0000
    // 0000FF00 000000FF FF000000"; even the longest form fits in 80 bytes.
    char text[80];
    std::snprintf(text, sizeof text, "%u-bit%s masks %08X %08X %08X %08X", header.bitCount,
        luminance ? " luminance" : "", redMask, greenMask, blueMask, alphaMask);
    label = text;
    return true;
}

bool paletteTexels(const FileData& file, PlainTexels& texels)
{
    FieldReader reader(file, headerEnd);
    reader.begin("DDS palette", 256 * 4);
    // take yields null when fewer than the 1024 palette bytes remain, and texels is then left
    // untouched.
    const unsigned char* entries = reader.take(256 * 4);
    if (entries == nullptr) {
        return false;
    }
    // A palette with nothing after it leaves no indices to decode.
    if (reader.bytesLeft() == 0) {
        refuseLoad("the DDS file holds no pixel data");
        return false;
    }
    auto palette = std::make_shared<Palette>();
    std::memcpy(palette->data(), entries, sizeof *palette); // red, green, blue, alpha, as a source pixel
    // Old writers leave every entry's fourth byte 0; such a palette holds no alpha.
    const bool hasAlpha =
        std::any_of(palette->begin(), palette->end(), [](const SourcePixel& entry) { return entry.alpha != 0; });
    const int components = hasAlpha ? 4 : 3;
    // Three components when no entry has alpha, four otherwise.
    texels.channels = hasAlpha ? Channels::rgba : Channels::rgb;
    texels.bytesPerPixel = 1;
    texels.paddedRows = true;
    // The indices start right after the palette, at the reader's offset.
    texels.dataStart = reader.offset();
    // The palette is shared read-only by every copy of the decoder. Each index is 8 bits wide and
    // yields components bytes.
    texels.decodeRow = [palette = std::shared_ptr<const Palette>(palette), components](
                           const unsigned char* in, unsigned char* out, int count) {
        expandIndices(*palette, in, 8, out, count, components);
    };
    return true;
}

} // namespace dds

} // namespace glintvale
