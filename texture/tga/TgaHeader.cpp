#include "tga/TgaHeader.h"

#include "common/ByteOrder.h"
#include "common/FieldReader.h"
#include "common/ImageSize.h"
#include "common/LoadRefusal.h"

#include <algorithm>

namespace glintvale {

namespace {

constexpr std::int64_t headerSize = 18;
constexpr int paletteSize = static_cast<int>(std::tuple_size<Palette>::value);
constexpr int colourMapPresent = 1;
constexpr int runLengthTypeBit = 8;
constexpr SourcePixel opaqueBlack {0, 0, 0, 255};

bool isColourMapped(int imageType)
{
    return imageType == 1 || imageType == 9;
}

bool isGreyscale(int imageType)
{
    return imageType == 3 || imageType == 11;
}

bool isSupportedType(int imageType)
{
    switch (imageType) {
    case 1: case 2: case 3: case 9: case 10: case 11: return true;
    default: return false;
    }
}

// Bytes of one stored value of the given bit depth (pixels and colour-map entries alike); 0 if unsupported.
int bytesPerValue(int depth)
{
    switch (depth) {
    case 8: return 1;
    case 15: case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 0;
    }
}

// One stored colour-map entry (15, 16, 24 or 32 bits).
SourcePixel readColour(int depth, const unsigned char* in)
{
    switch (depth) {
    case 15:
    case 16: return tgaFiveBitColour(readU16(in));
    case 24: return {in[2], in[1], in[0], 255};
    default: return {in[2], in[1], in[0], in[3]};
    }
}

void readFields(FieldReader& reader, TgaHeader& header)
{
    reader.begin("TGA header", headerSize);
    header.idLength = reader.u8();
    header.colourMapType = reader.u8();
    header.imageType = reader.u8();
    header.colourMapFirst = reader.u16();
    header.colourMapLength = reader.u16();
    header.colourMapEntrySize = reader.u8();
    reader.skip(2 + 2); // x and y origin
    header.width = reader.u16();
    header.height = reader.u16();
    header.pixelDepth = reader.u8();
    header.descriptor = reader.u8();
}

bool checkFields(const TgaHeader& header)
{
    if (!isSupportedType(header.imageType)) {
        refuseLoad("TGA image type %d is not supported", header.imageType);
        return false;
    }
    if (bytesPerValue(header.pixelDepth) == 0) {
        refuseLoad("%d bits per pixel is not supported", header.pixelDepth);
        return false;
    }
    // A colour map has 256 usable slots: wider indices have nothing to look up.
    if (isColourMapped(header.imageType) && header.pixelDepth != 8) {
        refuseLoad("colour-mapped images with %d-bit indices are not supported", header.pixelDepth);
        return false;
    }
    return checkImageSize(header.width, header.height);
}

// Moves past the colour map: one the image uses must have entries the library reads; one it
// does not use still lies between the ID and the pixels.
bool skipColourMap(FieldReader& reader, const TgaHeader& header)
{
    if (!isColourMapped(header.imageType)) {
        if (header.colourMapType == colourMapPresent) {
            const std::int64_t mapBytes = std::int64_t {header.colourMapLength} * ((header.colourMapEntrySize + 7) / 8);
            reader.begin("TGA colour map", mapBytes);
            reader.skip(mapBytes);
        }
        return reader.ok();
    }
    const int entryBytes = bytesPerValue(header.colourMapEntrySize);
    if (entryBytes < 2) {
        refuseLoad("TGA colour-map entries of %d bits are not supported", header.colourMapEntrySize);
        return false;
    }
    const std::int64_t mapBytes = std::int64_t {header.colourMapLength} * entryBytes;
    reader.begin("TGA colour map", mapBytes);
    reader.skip(mapBytes);
    return reader.ok();
}

} // namespace

bool TgaHeader::runLength() const
{
    return (imageType & runLengthTypeBit) != 0;
}

// 8-bit pixels of greyscale images, and of true-colour images without a map entry size, are
// grey; 16-bit greyscale pixels are a grey byte and an alpha byte, as imaging programs write
// them, and other 16-bit pixels are 5-bit colour.
TgaValue TgaHeader::value() const
{
    switch (pixelDepth) {
    case 8:
        return !isColourMapped(imageType) && (isGreyscale(imageType) || colourMapEntrySize == 0) ? TgaValue::grey
                                                                                               : TgaValue::paletteIndex;
    case 16: return isGreyscale(imageType) ? TgaValue::greyAlpha : TgaValue::fiveBitColour;
    case 24: return TgaValue::blueGreenRed;
    case 32: return TgaValue::blueGreenRedAlpha;
    default: return TgaValue::fiveBitColour;
    }
}

int TgaHeader::valueBytes() const
{
    return bytesPerValue(pixelDepth);
}

// The map's entry size gives alpha only to colour-mapped pixels. A texture holds no grey:
// grey is three components and grey with alpha four.
PlainPicture TgaHeader::picture() const
{
    switch (value()) {
    case TgaValue::grey: return {width, height, Channels::grey, 3};
    case TgaValue::greyAlpha: return {width, height, Channels::greyAlpha, 4};
    case TgaValue::paletteIndex:
        return {width, height, !isGreyscale(imageType) && colourMapEntrySize == 32 ? Channels::rgba : Channels::rgb, 0};
    case TgaValue::blueGreenRedAlpha: return {width, height, Channels::rgba, 0};
    default: return {width, height, Channels::rgb, 0};
    }
}

bool readTgaHeader(FieldReader& reader, TgaHeader& header)
{
    readFields(reader, header);
    if (!reader.ok() || !checkFields(header)) {
        return false;
    }
    reader.begin("TGA image ID", header.idLength);
    reader.skip(header.idLength);
    header.colourMapOffset = reader.offset();
    if (!reader.ok() || !skipColourMap(reader, header)) {
        return false;
    }
    header.pixelDataOffset = reader.offset();
    if (reader.bytesLeft() == 0) {
        refuseLoad("the TGA file holds no pixel data");
        return false;
    }
    // Data too short for the picture fails anyway: refuse it before allocating the picture.
    const std::int64_t pixels = static_cast<std::int64_t>(header.width) * header.height;
    header.fewestPixelDataBytes = header.runLength() ? (pixels + 127) / 128 * (1 + header.valueBytes())
                                                     : pixels * header.valueBytes();
    if (reader.bytesLeft() < header.fewestPixelDataBytes) {
        refuseLoad("the TGA pixel data holds %lld bytes and the picture needs at least %lld",
            static_cast<long long>(reader.bytesLeft()), static_cast<long long>(header.fewestPixelDataBytes));
        return false;
    }
    return true;
}

void readTgaPalette(const unsigned char* file, const TgaHeader& header, Palette& palette)
{
    palette.fill(opaqueBlack);
    if (!isColourMapped(header.imageType)) {
        return;
    }
    // Entry k is index first + k; indices below first or past the map keep opaque black.
    const int entryBytes = bytesPerValue(header.colourMapEntrySize);
    const unsigned char* map = file + header.colourMapOffset;
    const int storedEntries = std::min(header.colourMapLength, paletteSize - std::min(header.colourMapFirst, paletteSize));
    for (int k = 0; k < storedEntries; ++k) {
        palette[header.colourMapFirst + k] = readColour(header.colourMapEntrySize, map + k * entryBytes);
    }
}

} // namespace glintvale
