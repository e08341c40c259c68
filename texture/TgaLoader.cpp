#include "TgaLoader.h"

#include "ByteOrder.h"
#include "FileData.h"
#include "ImageSize.h"
#include "RedBlueSwap.h"
#include "SourcePixel.h"
#include "Texture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr int headerSize = 18;
constexpr int paletteSize = 256;
constexpr int descriptorRightToLeft = 0x10;
constexpr int descriptorTopToBottom = 0x20;
constexpr int runLengthTypeBit = 8;
constexpr int packetRunBit = 0x80;
constexpr SourcePixel opaqueBlack {0, 0, 0, 255};

// The header fields the decoder uses; the rest (colour-map type and first entry, origin) are ignored.
struct TgaHeader {
    int idLength;
    int imageType;
    int colourMapLength;
    int colourMapEntrySize;
    int width;
    int height;
    int pixelDepth;
    int descriptor;
};

TgaHeader readHeader(const unsigned char* bytes)
{
    TgaHeader header;
    header.idLength = bytes[0];
    header.imageType = bytes[2];
    header.colourMapLength = readU16(bytes + 5);
    header.colourMapEntrySize = bytes[7];
    header.width = readU16(bytes + 12);
    header.height = readU16(bytes + 14);
    header.pixelDepth = bytes[16];
    header.descriptor = bytes[17];
    return header;
}

bool isColourMapped(int imageType)
{
    return imageType == 1 || imageType == 9;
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

std::uint8_t widenFiveBits(unsigned value)
{
    return static_cast<std::uint8_t>(value * 255 / 31);
}

// Blue in bits 0-4, green 5-9, red 10-14; bit 15 carries no colour.
SourcePixel fromFiveBitChannels(unsigned value)
{
    return {widenFiveBits((value >> 10) & 31), widenFiveBits((value >> 5) & 31), widenFiveBits(value & 31), 255};
}

// One stored true-colour value (15, 16, 24 or 32 bits: pixels and colour-map entries alike).
SourcePixel readColour(int depth, const unsigned char* in)
{
    switch (depth) {
    case 15:
    case 16: return fromFiveBitChannels(readU16(in));
    case 24: return {in[2], in[1], in[0], 255};
    default: return {in[2], in[1], in[0], in[3]};
    }
}

void storePixel(unsigned char* out, const SourcePixel& pixel, int components)
{
    out[0] = pixel.red;
    out[1] = pixel.green;
    out[2] = pixel.blue;
    if (components == 4) {
        out[3] = pixel.alpha;
    }
}

// A run of one colour; four-byte pixels are stored as whole words (a source pixel's bytes are
// already in texture order).
void fillPixels(unsigned char* out, const SourcePixel& pixel, int count, int components)
{
    if (components == 4) {
        for (int i = 0; i < count; ++i, out += 4) {
            std::memcpy(out, &pixel, 4);
        }
        return;
    }
    for (int i = 0; i < count; ++i, out += components) {
        storePixel(out, pixel, components);
    }
}

// Decodes count stored values of the given depth into pixels of `components` bytes; 8-bit
// values index the palette.
void decodeValues(int depth, const SourcePixel* palette, const unsigned char* in, unsigned char* out, int count,
    int components)
{
    switch (depth) {
    case 8:
        for (int i = 0; i < count; ++i, out += components) {
            storePixel(out, palette[in[i]], components);
        }
        break;
    case 24:
    case 32:
        swapRedAndBlue(in, out, count, depth / 8);
        break;
    default:
        for (int i = 0; i < count; ++i, in += 2, out += components) {
            storePixel(out, fromFiveBitChannels(readU16(in)), components);
        }
        break;
    }
}

int bytesLeft(const FileData& file)
{
    return file.length - file.position;
}

// The fewest bytes that can encode the whole picture: a 128-value run packet per 128 pixels
// when run-length encoded.
std::int64_t fewestPixelDataBytes(const TgaHeader& header)
{
    const std::int64_t pixels = static_cast<std::int64_t>(header.width) * header.height;
    const int valueBytes = bytesPerValue(header.pixelDepth);
    if ((header.imageType & runLengthTypeBit) != 0) {
        return (pixels + 127) / 128 * (1 + valueBytes);
    }
    return pixels * valueBytes;
}

// Fills the 256-slot table and moves the read position past the colour map. Slots nothing
// fills stay opaque black. False when the map cannot be read.
bool readPalette(FileData& file, const TgaHeader& header, SourcePixel* palette)
{
    std::fill(palette, palette + paletteSize, opaqueBlack);
    if (!isColourMapped(header.imageType)) {
        if (header.pixelDepth == 8 && header.colourMapEntrySize == 0) {
            for (int i = 0; i < paletteSize; ++i) {
                const auto grey = static_cast<std::uint8_t>(i);
                palette[i] = {grey, grey, grey, grey};
            }
        }
        return true;
    }
    const int entryBytes = bytesPerValue(header.colourMapEntrySize);
    if (entryBytes < 2) {
        return false;
    }
    const int mapBytes = header.colourMapLength * entryBytes;
    if (mapBytes > bytesLeft(file)) {
        return false;
    }
    const int storedEntries = std::min(header.colourMapLength, paletteSize);
    for (int k = 0; k < storedEntries; ++k) {
        palette[k] = readColour(header.colourMapEntrySize, file.current() + k * entryBytes);
    }
    file.skip(mapBytes);
    return true;
}

// Where decoded pixels go: straight into the texture's rows, so that its row 0 is the bottom
// of the picture whatever the stored order.
class RowWriter {
public:
    RowWriter(Texture& texture, int descriptor)
        : texture(texture)
        , rowBytes(static_cast<std::size_t>(texture.width) * texture.components)
        , topFirst((descriptor & descriptorTopToBottom) != 0)
        , rightToLeft((descriptor & descriptorRightToLeft) != 0)
    {
    }

    // The row the next stored row fills.
    unsigned char* row() const
    {
        const int index = topFirst ? texture.height - 1 - stored : stored;
        return texture.pixels + static_cast<std::size_t>(index) * rowBytes;
    }

    void finishRow()
    {
        if (rightToLeft) {
            mirror(row());
        }
        ++stored;
    }

    bool done() const { return stored == texture.height; }

private:
    void mirror(unsigned char* pixels) const
    {
        const int components = texture.components;
        unsigned char* left = pixels;
        unsigned char* right = pixels + rowBytes - components;
        for (; left < right; left += components, right -= components) {
            std::swap_ranges(left, left + components, right);
        }
    }

    Texture& texture;
    std::size_t rowBytes;
    bool topFirst;
    bool rightToLeft;
    int stored = 0;
};

// What every decoder needs: the stored values' depth and palette, and the texture's layout.
struct PixelFormat {
    int depth;
    const SourcePixel* palette;
    int components;
    int width;

    int valueBytes() const { return bytesPerValue(depth); }

    SourcePixel read(const unsigned char* in) const { return depth == 8 ? palette[in[0]] : readColour(depth, in); }
};

bool decodeUncompressed(FileData& file, const PixelFormat& format, RowWriter& rows)
{
    const int rowBytes = format.width * format.valueBytes();
    while (!rows.done()) {
        if (bytesLeft(file) < rowBytes) {
            return false;
        }
        decodeValues(format.depth, format.palette, file.current(), rows.row(), format.width, format.components);
        file.skip(rowBytes);
        rows.finishRow();
    }
    return true;
}

// Packets run on across row ends; the decode ends as soon as the last row is stored, the
// rest of the last packet being neither placed nor read. Reads through a pointer checked
// against the end before every read: packets are small, and this is the inner loop.
bool decodeRunLength(const FileData& file, const PixelFormat& format, RowWriter& rows)
{
    const unsigned char* next = file.current();
    const unsigned char* const end = file.data + file.length;
    const int valueBytes = format.valueBytes();
    const int components = format.components;
    unsigned char* out = rows.row();
    int leftInRow = format.width;
    while (next != end) {
        const int packetHeader = *next++;
        const bool isRun = (packetHeader & packetRunBit) != 0;
        int remaining = (packetHeader & 0x7F) + 1;
        SourcePixel runValue {};
        if (isRun) {
            if (end - next < valueBytes) {
                return false;
            }
            runValue = format.read(next);
            next += valueBytes;
        }
        while (remaining > 0) {
            const int count = std::min(remaining, leftInRow);
            if (isRun) {
                fillPixels(out, runValue, count, components);
            } else {
                if (end - next < count * valueBytes) {
                    return false;
                }
                decodeValues(format.depth, format.palette, next, out, count, components);
                next += count * valueBytes;
            }
            out += count * components;
            remaining -= count;
            leftInRow -= count;
            if (leftInRow == 0) {
                rows.finishRow();
                if (rows.done()) {
                    return true;
                }
                out = rows.row();
                leftInRow = format.width;
            }
        }
    }
    return false;
}

} // namespace

Texture* TgaLoader::load(FileData* file)
{
    if (file->length < headerSize) {
        return nullptr;
    }
    const TgaHeader header = readHeader(file->data);
    if (!isSupportedType(header.imageType) || bytesPerValue(header.pixelDepth) == 0) {
        return nullptr;
    }
    // A colour map has 256 usable slots: wider indices have nothing to look up.
    if (isColourMapped(header.imageType) && header.pixelDepth != 8) {
        return nullptr;
    }
    if (!isAcceptedImageSize(header.width, header.height)) {
        return nullptr;
    }
    if (headerSize + header.idLength > file->length) {
        return nullptr;
    }
    file->seek(headerSize + header.idLength);

    SourcePixel palette[paletteSize];
    if (!readPalette(*file, header, palette)) {
        return nullptr;
    }
    // Data too short for the picture fails anyway: refuse it before allocating the picture.
    if (bytesLeft(*file) < fewestPixelDataBytes(header)) {
        return nullptr;
    }

    const bool hasAlpha = header.pixelDepth == 32 || (header.pixelDepth == 8 && header.colourMapEntrySize == 32);
    const int components = hasAlpha ? 4 : 3;
    std::unique_ptr<Texture> texture(new (std::nothrow) Texture(header.width, header.height, components));
    if (!texture || texture->pixels == nullptr) {
        return nullptr;
    }

    const PixelFormat format {header.pixelDepth, palette, components, header.width};
    RowWriter rows(*texture, header.descriptor);
    const bool complete = (header.imageType & runLengthTypeBit) != 0 ? decodeRunLength(*file, format, rows)
                                                                     : decodeUncompressed(*file, format, rows);
    return complete ? texture.release() : nullptr;
}
