#include "tga/TgaLoader.h"

#include "FileData.h"
#include "NewTexture.h"
#include "Texture.h"
#include "blocks/LevelBands.h"
#include "common/ByteOrder.h"
#include "common/FieldReader.h"
#include "common/ImageSize.h"
#include "common/LoadRefusal.h"
#include "common/Palette.h"
#include "common/PixelStore.h"
#include "common/TextureRows.h"
#include "pixels/ChannelWidening.h"
#include "pixels/RedBlueSwap.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace glintvale {

namespace {

constexpr std::int64_t headerSize = 18;
constexpr int paletteSize = static_cast<int>(std::tuple_size<Palette>::value);
constexpr int descriptorRightToLeft = 0x10;
constexpr int descriptorTopToBottom = 0x20;
constexpr int colourMapPresent = 1;
constexpr int runLengthTypeBit = 8;
constexpr int packetRunBit = 0x80;
constexpr SourcePixel opaqueBlack {0, 0, 0, 255};

// The header fields the decoder uses; the origin is not.
struct TgaHeader {
    int idLength;
    int colourMapType;
    int imageType;
    int colourMapFirst; // the index the map's first stored entry has
    int colourMapLength;
    int colourMapEntrySize;
    int width;
    int height;
    int pixelDepth;
    int descriptor;
};

TgaHeader readHeader(FieldReader& reader)
{
    reader.begin("TGA header", headerSize);
    TgaHeader header;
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
    return header;
}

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

// Blue in bits 0-4, green 5-9, red 10-14; bit 15 carries no colour.
SourcePixel fromFiveBitChannels(unsigned value)
{
    return {widenBits<5>(value >> 10), widenBits<5>(value >> 5), widenBits<5>(value), 255};
}

// One stored colour-map entry (15, 16, 24 or 32 bits).
SourcePixel readColour(int depth, const unsigned char* in)
{
    switch (depth) {
    case 15:
    case 16: return fromFiveBitChannels(readU16(in));
    case 24: return {in[2], in[1], in[0], 255};
    default: return {in[2], in[1], in[0], in[3]};
    }
}

// What one stored pixel value holds.
enum class ValueKind { paletteIndex, fiveBitColour, greyAlpha, blueGreenRed, blueGreenRedAlpha };

// 16-bit greyscale pixels are a grey byte and an alpha byte, as imaging programs write them;
// other 16-bit pixels are 5-bit colour.
ValueKind valueKindOf(const TgaHeader& header)
{
    switch (header.pixelDepth) {
    case 8: return ValueKind::paletteIndex;
    case 16: return isGreyscale(header.imageType) ? ValueKind::greyAlpha : ValueKind::fiveBitColour;
    case 24: return ValueKind::blueGreenRed;
    case 32: return ValueKind::blueGreenRedAlpha;
    default: return ValueKind::fiveBitColour;
    }
}

SourcePixel fromGreyAlpha(const unsigned char* in)
{
    return {in[0], in[0], in[0], in[1]};
}

// What every decoder needs: how the stored values read, their palette, and the texture's layout.
struct StoredValues {
    ValueKind kind;
    int valueBytes;
    const Palette& palette;
    int components;
    int width;
};

// One stored value, returned as one word. Inlined into the run-length loop, it leaves the
// run's pixel in four byte registers that every store of the run reassembles (half as fast).
[[gnu::noinline]] SourcePixel readValue(const StoredValues& values, const unsigned char* in)
{
    switch (values.kind) {
    case ValueKind::paletteIndex: return values.palette[in[0]];
    case ValueKind::fiveBitColour: return fromFiveBitChannels(readU16(in));
    case ValueKind::greyAlpha: return fromGreyAlpha(in);
    case ValueKind::blueGreenRed: return {in[2], in[1], in[0], 255};
    default: return {in[2], in[1], in[0], in[3]};
    }
}

// Decodes count stored values into pixels of the texture's components.
void decodeValues(const StoredValues& values, const unsigned char* in, unsigned char* out, int count)
{
    const int components = values.components;
    switch (values.kind) {
    case ValueKind::paletteIndex:
        expandIndices(values.palette, in, 8, out, count, components);
        break;
    case ValueKind::blueGreenRed:
    case ValueKind::blueGreenRedAlpha:
        swapRedAndBlue(in, out, count, values.valueBytes);
        break;
    case ValueKind::greyAlpha:
        storePixels(out, count, components, [in](int i) { return fromGreyAlpha(in + 2 * i); });
        break;
    case ValueKind::fiveBitColour:
        storePixels(out, count, components, [in](int i) { return fromFiveBitChannels(readU16(in + 2 * i)); });
        break;
    }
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

// Fills the 256-slot table and moves past the colour map. Slots nothing fills stay opaque
// black; greyscale images use the grey ramp whatever the map fields say.
bool readPalette(FieldReader& reader, const TgaHeader& header, Palette& palette)
{
    palette.fill(opaqueBlack);
    if (!isColourMapped(header.imageType)) {
        if (header.pixelDepth == 8 && (isGreyscale(header.imageType) || header.colourMapEntrySize == 0)) {
            for (int i = 0; i < paletteSize; ++i) {
                const auto grey = static_cast<std::uint8_t>(i);
                palette[i] = {grey, grey, grey, grey};
            }
        }
        // A map the image does not use still lies between the ID and the pixels.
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
    const unsigned char* map = reader.take(mapBytes);
    if (map == nullptr) {
        return false;
    }
    // Entry k is index first + k; indices below first or past the map keep opaque black.
    const int storedEntries = std::min(header.colourMapLength, paletteSize - std::min(header.colourMapFirst, paletteSize));
    for (int k = 0; k < storedEntries; ++k) {
        palette[header.colourMapFirst + k] = readColour(header.colourMapEntrySize, map + k * entryBytes);
    }
    return true;
}

// Stored rows in file order, each finished row mirrored when the file stores right to left.
class RowWriter {
public:
    RowWriter(Texture& texture, int descriptor)
        : rows(texture, (descriptor & descriptorTopToBottom) != 0)
        , rightToLeft((descriptor & descriptorRightToLeft) != 0)
    {
    }

    // The row the next stored row fills.
    unsigned char* row() const { return rows.row(stored); }

    void finishRow()
    {
        finishRow(stored);
        ++stored;
    }

    // Stored row `index`, for decoders that fill rows in any order and finish each themselves.
    unsigned char* row(int index) const { return rows.row(index); }

    void finishRow(int index) const
    {
        if (rightToLeft) {
            mirror(rows.row(index));
        }
    }

    bool done() const { return stored == rows.count(); }

    int count() const { return rows.count(); }

private:
    void mirror(unsigned char* pixels) const
    {
        const int components = rows.components();
        unsigned char* left = pixels;
        unsigned char* right = pixels + rows.bytesPerRow() - components;
        for (; left < right; left += components, right -= components) {
            std::swap_ranges(left, left + components, right);
        }
    }

    TextureRows rows;
    bool rightToLeft;
    int stored = 0;
};

// Every row at once: the pixel data was checked to hold them all. Large pictures in bands of
// rows on several threads.
bool decodeUncompressed(FieldReader& reader, const StoredValues& values, const RowWriter& rows)
{
    const std::int64_t rowBytes = std::int64_t {values.width} * values.valueBytes;
    const unsigned char* in = reader.take(rowBytes * rows.count());
    if (in == nullptr) {
        return false;
    }
    const std::size_t pixels = static_cast<std::size_t>(values.width) * static_cast<std::size_t>(rows.count());
    decodeInBands(rows.count(), pixels / plainPixelShare, [&](int first, int end) {
        for (int stored = first; stored < end; ++stored) {
            decodeValues(values, in + stored * rowBytes, rows.row(stored), values.width);
            rows.finishRow(stored);
        }
    });
    return true;
}

// Packets run on across row ends; the decode ends as soon as the last row is stored, the
// rest of the last packet being neither placed nor read. Reads through a pointer checked
// against the end before every read: packets are small, and this is the inner loop.
bool decodeRunLength(const FileData& file, std::int64_t offset, const StoredValues& values, RowWriter& rows)
{
    const unsigned char* next = file.data + offset;
    const unsigned char* const end = file.data + file.length;
    auto endedEarly = [] {
        refuseLoad("the TGA run-length data ends before the last row");
        return false;
    };
    const int valueBytes = values.valueBytes;
    const int components = values.components;
    unsigned char* out = rows.row();
    int leftInRow = values.width;
    while (next != end) {
        const int packetHeader = *next++;
        const bool isRun = (packetHeader & packetRunBit) != 0;
        int remaining = (packetHeader & 0x7F) + 1;
        SourcePixel runValue {};
        if (isRun) {
            if (end - next < valueBytes) {
                return endedEarly();
            }
            runValue = readValue(values, next);
            next += valueBytes;
        }
        while (remaining > 0) {
            const int count = std::min(remaining, leftInRow);
            if (isRun) {
                storePixels(out, count, components, [&runValue](int) { return runValue; });
            } else {
                if (end - next < count * valueBytes) {
                    return endedEarly();
                }
                decodeValues(values, next, out, count);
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
                leftInRow = values.width;
            }
        }
    }
    return endedEarly();
}

} // namespace

Texture* TgaLoader::load(FileData* file)
{
    clearLoadFailure();
    FieldReader reader(*file);
    const TgaHeader header = readHeader(reader);
    if (!reader.ok()) {
        return nullptr;
    }
    if (!isSupportedType(header.imageType)) {
        return refuseLoad("TGA image type %d is not supported", header.imageType);
    }
    if (bytesPerValue(header.pixelDepth) == 0) {
        return refuseLoad("%d bits per pixel is not supported", header.pixelDepth);
    }
    // A colour map has 256 usable slots: wider indices have nothing to look up.
    if (isColourMapped(header.imageType) && header.pixelDepth != 8) {
        return refuseLoad("colour-mapped images with %d-bit indices are not supported", header.pixelDepth);
    }
    if (!checkImageSize(header.width, header.height)) {
        return nullptr;
    }
    reader.begin("TGA image ID", header.idLength);
    reader.skip(header.idLength);

    Palette palette;
    if (!reader.ok() || !readPalette(reader, header, palette)) {
        return nullptr;
    }
    if (reader.bytesLeft() == 0) {
        return refuseLoad("the TGA file holds no pixel data");
    }
    // Data too short for the picture fails anyway: refuse it before allocating the picture.
    const std::int64_t fewestBytes = fewestPixelDataBytes(header);
    if (reader.bytesLeft() < fewestBytes) {
        return refuseLoad("the TGA pixel data holds %lld bytes and the picture needs at least %lld",
            static_cast<long long>(reader.bytesLeft()), static_cast<long long>(fewestBytes));
    }

    // The map's entry size gives alpha only to colour-mapped pixels. Grey with alpha is
    // stored as four components: a texture holds no grey-and-alpha pair.
    const ValueKind kind = valueKindOf(header);
    const bool mapAlpha = !isGreyscale(header.imageType) && header.pixelDepth == 8 && header.colourMapEntrySize == 32;
    const bool hasAlpha = kind == ValueKind::blueGreenRedAlpha || kind == ValueKind::greyAlpha || mapAlpha;
    const int components = hasAlpha ? 4 : 3;
    // Both decoders write every byte of every row before they succeed, and a failed decode
    // drops the texture: nothing is left to show through.
    std::unique_ptr<Texture> texture = makeTexture(header.width, header.height, components, PixelFill::none);
    if (!texture) {
        return nullptr;
    }

    const StoredValues values {kind, bytesPerValue(header.pixelDepth), palette, components, header.width};
    RowWriter rows(*texture, header.descriptor);
    reader.begin("TGA pixel data", fewestBytes);
    const bool runLength = (header.imageType & runLengthTypeBit) != 0;
    const bool complete = runLength ? decodeRunLength(*file, reader.offset(), values, rows)
                                    : decodeUncompressed(reader, values, rows);
    return complete ? texture.release() : nullptr;
}

} // namespace glintvale
