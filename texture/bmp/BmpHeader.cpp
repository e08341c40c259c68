#include "bmp/BmpHeader.h"

#include "common/FieldReader.h"
#include "common/ImageSize.h"
#include "common/LoadRefusal.h"

#include <algorithm>

namespace glintvale {

namespace {

constexpr std::uint16_t bmpSignature = 0x4D42; // "BM"
constexpr std::int64_t fileHeaderSize = 14;

// Info header sizes: each version is the one before it with fields added at the end.
constexpr std::uint32_t os2CoreSize = 12;     // OS/2 1.x: 16-bit width and height, 3-byte palette entries
constexpr std::uint32_t os2SmallestSize = 16; // OS/2 2.x: any length from 16 to 64
constexpr std::uint32_t os2LargestSize = 64;
constexpr std::uint32_t windowsSize = 40;
constexpr std::uint32_t v2Size = 52;  // red, green and blue masks
constexpr std::uint32_t v3Size = 56;  // and the alpha mask
constexpr std::uint32_t v4Size = 108; // and the colour space
constexpr std::uint32_t v5Size = 124; // and the rendering intent and the profile

constexpr BitMasks fiveFiveFive {0x7C00, 0x03E0, 0x001F, 0};

enum class Version { os2Core, os2, windows, withMasks };

bool versionOf(std::uint32_t size, Version& version)
{
    if (size == os2CoreSize) {
        version = Version::os2Core;
    } else if (size == windowsSize) {
        version = Version::windows;
    } else if (size == v2Size || size == v3Size || size == v4Size || size == v5Size) {
        version = Version::withMasks;
    } else if (size >= os2SmallestSize && size <= os2LargestSize) {
        version = Version::os2;
    } else {
        refuseLoad("the BMP info header is %u bytes, a size no BMP version has", size);
        return false;
    }
    return true;
}

bool checkDepth(int bitsPerPixel, std::uint32_t compression, Version version)
{
    switch (compression) {
    case BmpHeader::uncompressed:
        switch (bitsPerPixel) {
        case 1: case 2: case 4: case 8: case 16: case 24: case 32: return true;
        default: refuseLoad("%d bits per pixel is not supported", bitsPerPixel); return false;
        }
    case BmpHeader::rle8:
    case BmpHeader::rle4: {
        const int needed = compression == BmpHeader::rle8 ? 8 : 4;
        if (bitsPerPixel == needed) {
            return true;
        }
        refuseLoad("RLE%d compression with %d bits per pixel is not supported", needed, bitsPerPixel);
        return false;
    }
    default: break;
    }
    // OS/2 2.x gives 3 and 4 other meanings (Huffman 1D, RLE24).
    if (version == Version::os2) {
        refuseLoad("compression %u of an OS/2 bitmap is not supported", compression);
        return false;
    }
    switch (compression) {
    case BmpHeader::bitFields:
    case BmpHeader::alphaBitFields:
        if (bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32) {
            return true;
        }
        refuseLoad("bit-field compression with %d bits per pixel is not supported", bitsPerPixel);
        return false;
    case BmpHeader::jpeg: refuseLoad("compression 4 (JPEG data inside the BMP) is not supported"); return false;
    case BmpHeader::png: refuseLoad("compression 5 (PNG data inside the BMP) is not supported"); return false;
    default: refuseLoad("compression %u is not supported", compression); return false;
    }
}

// The fields every version has, in the 40-byte layout's order, as far as the header holds them
// (OS/2 2.x headers may stop after any field); fields a header does not hold read zero.
struct CoreFields {
    std::int64_t width = 0;
    std::int64_t height = 0;
    int planes = 0;
    int bitsPerPixel = 0;
    std::uint32_t compression = BmpHeader::uncompressed;
    std::uint32_t coloursUsed = 0;
    BitMasks masks {};
};

void readCoreFields(FieldReader& reader, std::uint32_t size, Version version, CoreFields& fields)
{
    const std::int64_t end = reader.offset() - 4 + size;
    auto held = [&](int bytes) { return reader.offset() + bytes <= end; };
    if (version == Version::os2Core) {
        fields.width = reader.u16();
        fields.height = reader.u16();
        fields.planes = reader.u16();
        fields.bitsPerPixel = reader.u16();
        return;
    }
    fields.width = reader.s32();
    fields.height = reader.s32(); // negative: rows stored top-down
    fields.planes = reader.u16();
    fields.bitsPerPixel = reader.u16();
    if (held(4)) {
        fields.compression = reader.u32();
    }
    if (held(4 + 4 + 4 + 4)) {
        reader.skip(4 + 4 + 4); // image size, two resolutions
        fields.coloursUsed = reader.u32();
    }
    if (version == Version::withMasks) {
        reader.skip(4); // colours important
        fields.masks.red = reader.u32();
        fields.masks.green = reader.u32();
        fields.masks.blue = reader.u32();
        if (held(4)) {
            fields.masks.alpha = reader.u32();
        }
    }
    // Colours important, OS/2 rendering fields, colour space, gamma, intent, profile.
    reader.skip(std::max<std::int64_t>(end - reader.offset(), 0));
}

// The masks of a 40-byte header with bit-field compression follow it: red, green, blue, and
// alpha too for compression 6.
bool readTrailingMasks(FieldReader& reader, std::uint32_t compression, BitMasks& masks)
{
    const bool withAlpha = compression == BmpHeader::alphaBitFields;
    reader.begin("BMP bit-mask table", withAlpha ? 16 : 12);
    masks.red = reader.u32();
    masks.green = reader.u32();
    masks.blue = reader.u32();
    masks.alpha = withAlpha ? reader.u32() : 0;
    return reader.ok();
}

// How many palette entries to read: the colours-used count when it is a sensible one, else
// the whole palette of the depth. OS/2 1.x has no count; its palette ends where the pixels
// start when that is sooner.
int paletteEntriesOf(const BmpHeader& header, std::uint32_t coloursUsed, Version version, std::int64_t paletteStart)
{
    if (header.bitsPerPixel > 8) {
        return 0;
    }
    const std::uint32_t fullPalette = 1u << header.bitsPerPixel;
    if (version == Version::os2Core) {
        const std::int64_t room = (header.pixelDataOffset - paletteStart) / header.paletteEntryBytes;
        return static_cast<int>(room >= 0 && room < fullPalette ? room : fullPalette);
    }
    const bool usesFewer = coloursUsed >= 1 && coloursUsed < fullPalette;
    return static_cast<int>(usesFewer ? coloursUsed : fullPalette);
}

} // namespace

bool readBmpHeader(FieldReader& reader, BmpHeader& header)
{
    reader.begin("BMP file header", fileHeaderSize);
    const std::uint16_t signature = reader.u16();
    reader.skip(4 + 4); // file size, two reserved words
    header.pixelDataOffset = reader.u32();
    if (!reader.ok()) {
        return false;
    }
    if (signature != bmpSignature) {
        refuseLoad("not a BMP file: it does not start with \"BM\"");
        return false;
    }

    reader.begin("BMP info header's size field", 4);
    const std::uint32_t size = reader.u32();
    Version version;
    if (!reader.ok() || !versionOf(size, version)) {
        return false;
    }
    reader.seek(fileHeaderSize);
    reader.begin("BMP info header", size);
    reader.skip(4);
    CoreFields fields;
    readCoreFields(reader, size, version, fields);
    if (!reader.ok()) {
        return false;
    }
    if (fields.planes != 1) {
        refuseLoad("the BMP has %d planes and 1 is expected", fields.planes);
        return false;
    }
    header.bitsPerPixel = fields.bitsPerPixel;
    header.compression = fields.compression;
    const std::int64_t height = fields.height < 0 ? -fields.height : fields.height;
    if (!checkDepth(header.bitsPerPixel, header.compression, version) || !checkImageSize(fields.width, height)) {
        return false;
    }
    header.width = static_cast<int>(fields.width);
    header.height = static_cast<int>(height);
    header.firstRowIsTop = fields.height < 0;

    const bool bitFieldCompression = header.compression == BmpHeader::bitFields || header.compression == BmpHeader::alphaBitFields;
    header.hasBitFields = bitFieldCompression || header.bitsPerPixel == 16;
    header.masks = bitFieldCompression ? fields.masks : fiveFiveFive;
    if (bitFieldCompression && version == Version::windows && !readTrailingMasks(reader, header.compression, header.masks)) {
        return false;
    }
    if (header.hasBitFields && !checkBitMasks(header.masks, header.bitsPerPixel, "BMP")) {
        return false;
    }

    header.paletteEntryBytes = version == Version::os2Core ? 3 : 4;
    header.paletteEntries = paletteEntriesOf(header, fields.coloursUsed, version, reader.offset());
    return true;
}

} // namespace glintvale
