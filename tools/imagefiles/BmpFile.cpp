#include "BmpFile.h"

namespace imagefiles {

namespace {

// Colour-space types of V4 and V5 headers.
constexpr std::uint32_t srgbColourSpace = 0x73524742;     // "sRGB"
constexpr std::uint32_t embeddedProfileSpace = 0x4D424544; // "MBED"
constexpr std::uint32_t renderingIntentPerceptual = 4;

// The masks a 40-byte header is followed by, none for other compressions.
std::uint32_t trailingMaskBytes(const BmpHeaderFields& fields)
{
    if (fields.infoHeaderSize != bmpInfoHeaderSize) {
        return 0;
    }
    switch (fields.compression) {
    case bmpBitFields: return 12;
    case bmpAlphaBitFields: return 16;
    default: return 0;
    }
}

// Every version after the 12-byte one lays out the 40-byte fields first; shorter OS/2 2.x
// headers keep as many of them as fit.
Bytes infoHeader(const BmpHeaderFields& fields, std::uint32_t pixelDataSize, std::uint32_t profileOffset)
{
    Bytes header;
    appendLittleEndian(header, fields.infoHeaderSize, 4);
    if (fields.infoHeaderSize == bmpOs2CoreHeaderSize) {
        appendLittleEndian(header, static_cast<std::uint32_t>(fields.width), 2);
        appendLittleEndian(header, static_cast<std::uint32_t>(fields.height), 2);
        appendLittleEndian(header, fields.planes, 2);
        appendLittleEndian(header, fields.bitsPerPixel, 2);
        return header;
    }
    appendLittleEndian(header, static_cast<std::uint32_t>(fields.width), 4);
    appendLittleEndian(header, static_cast<std::uint32_t>(fields.height), 4);
    appendLittleEndian(header, fields.planes, 2);
    appendLittleEndian(header, fields.bitsPerPixel, 2);
    appendLittleEndian(header, fields.compression, 4);
    appendLittleEndian(header, pixelDataSize, 4);
    appendLittleEndian(header, bmpPixelsPerMetreAt72Dpi, 4); // horizontal
    appendLittleEndian(header, bmpPixelsPerMetreAt72Dpi, 4); // vertical
    appendLittleEndian(header, fields.coloursUsed, 4);
    appendLittleEndian(header, 0, 4); // colours important: all
    const bool windowsVersion = fields.infoHeaderSize == bmpV2HeaderSize || fields.infoHeaderSize == bmpV3HeaderSize
        || fields.infoHeaderSize >= bmpV4HeaderSize;
    if (windowsVersion) {
        appendLittleEndian(header, fields.masks.red, 4);
        appendLittleEndian(header, fields.masks.green, 4);
        appendLittleEndian(header, fields.masks.blue, 4);
        appendLittleEndian(header, fields.masks.alpha, 4);
    }
    if (fields.infoHeaderSize >= bmpV4HeaderSize) {
        appendLittleEndian(header, fields.profile.empty() ? srgbColourSpace : embeddedProfileSpace, 4);
        header.resize(header.size() + 36 + 12); // end points and gamma: unused for sRGB
    }
    if (fields.infoHeaderSize >= bmpV5HeaderSize) {
        appendLittleEndian(header, renderingIntentPerceptual, 4);
        appendLittleEndian(header, profileOffset, 4);
        appendLittleEndian(header, static_cast<std::uint32_t>(fields.profile.size()), 4);
        appendLittleEndian(header, 0, 4); // reserved
    }
    // OS/2 2.x headers cut short or padded with their own (zero) fields; V2 has no alpha mask.
    header.resize(fields.infoHeaderSize);
    return header;
}

} // namespace

Bytes bmpFile(const BmpHeaderFields& fields, const Bytes& palette, const Bytes& pixelData)
{
    const std::uint32_t maskBytes = trailingMaskBytes(fields);
    const auto pixelDataOffset
        = static_cast<std::uint32_t>(bmpFileHeaderSize + fields.infoHeaderSize + maskBytes + palette.size());
    const auto pixelDataSize = static_cast<std::uint32_t>(pixelData.size());
    // The profile's offset counts from the start of the info header.
    const std::uint32_t profileOffset
        = fields.profile.empty() ? 0 : pixelDataOffset + pixelDataSize - bmpFileHeaderSize;

    Bytes bytes = {'B', 'M'};
    appendLittleEndian(bytes, pixelDataOffset + pixelDataSize + static_cast<std::uint32_t>(fields.profile.size()), 4);
    appendLittleEndian(bytes, 0, 4); // reserved
    appendLittleEndian(bytes, pixelDataOffset, 4);

    const Bytes header = infoHeader(fields, pixelDataSize, profileOffset);
    bytes.insert(bytes.end(), header.begin(), header.end());
    const std::uint32_t masks[] = {fields.masks.red, fields.masks.green, fields.masks.blue, fields.masks.alpha};
    for (std::uint32_t i = 0; i < maskBytes / 4; ++i) {
        appendLittleEndian(bytes, masks[i], 4);
    }
    bytes.insert(bytes.end(), palette.begin(), palette.end());
    bytes.insert(bytes.end(), pixelData.begin(), pixelData.end());
    bytes.insert(bytes.end(), fields.profile.begin(), fields.profile.end());
    return bytes;
}

} // namespace imagefiles
