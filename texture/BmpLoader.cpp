#include "BmpLoader.h"

#include "ByteOrder.h"
#include "FileData.h"
#include "ImageSize.h"
#include "Texture.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Where the fields live: the 14-byte file header, the 40-byte info header, then the palette.
constexpr int signatureAt = 0;        // "BM"
constexpr int pixelDataOffsetAt = 10; // from the start of the file
constexpr int infoHeaderSizeAt = 14;  // 40; older and later headers are not read
constexpr int widthAt = 18;
constexpr int heightAt = 22; // negative: rows stored top-down
constexpr int planesAt = 26;
constexpr int bitsPerPixelAt = 28;
constexpr int compressionAt = 30;
constexpr int coloursUsedAt = 46;
constexpr int paletteAt = 54;
constexpr int paletteEntrySize = 4; // blue, green, red, unused

constexpr std::uint16_t bmpSignature = 0x4D42;
constexpr std::uint32_t infoHeaderSize = 40;

enum Compression : std::uint32_t { uncompressed = 0, rle8 = 1, rle4 = 2 };

using Palette = std::array<SourcePixel, 256>;

struct Header {
    int width;
    int height;
    bool topDown;
    int bitsPerPixel;
    std::uint32_t compression;
    int pixelDataOffset;
    int paletteEntries;
};

bool isAcceptedDepth(int bitsPerPixel, std::uint32_t compression)
{
    switch (compression) {
    case uncompressed:
        return bitsPerPixel == 1 || bitsPerPixel == 2 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 24
            || bitsPerPixel == 32;
    case rle8: return bitsPerPixel == 8;
    case rle4: return bitsPerPixel == 4;
    default: return false;
    }
}

bool readHeader(const FileData& file, Header& header)
{
    if (file.length < paletteAt) {
        return false;
    }
    const unsigned char* bytes = file.data;
    header.bitsPerPixel = readU16(bytes + bitsPerPixelAt);
    header.compression = readU32(bytes + compressionAt);
    if (readU16(bytes + signatureAt) != bmpSignature || readU32(bytes + infoHeaderSizeAt) != infoHeaderSize
        || readU16(bytes + planesAt) != 1 || !isAcceptedDepth(header.bitsPerPixel, header.compression)) {
        return false;
    }

    const std::int64_t width = readS32(bytes + widthAt);
    const std::int64_t storedHeight = readS32(bytes + heightAt);
    const std::int64_t height = storedHeight < 0 ? -storedHeight : storedHeight;
    if (!isAcceptedImageSize(width, height)) {
        return false;
    }
    header.width = static_cast<int>(width);
    header.height = static_cast<int>(height);
    header.topDown = storedHeight < 0;
    header.pixelDataOffset = static_cast<int>(std::min<std::uint32_t>(readU32(bytes + pixelDataOffsetAt), INT32_MAX));

    // A palette as long as the colours-used field says, when that is a sensible count.
    header.paletteEntries = 0;
    if (header.bitsPerPixel <= 8) {
        const std::uint32_t fullPalette = 1u << header.bitsPerPixel;
        const std::uint32_t coloursUsed = readU32(bytes + coloursUsedAt);
        const bool usesFewer = coloursUsed >= 1 && coloursUsed < fullPalette;
        header.paletteEntries = static_cast<int>(usesFewer ? coloursUsed : fullPalette);
    }
    return static_cast<std::int64_t>(paletteAt) + header.paletteEntries * paletteEntrySize <= file.length;
}

// Indices past the file's palette show black.
Palette readPalette(const FileData& file, const Header& header)
{
    Palette palette;
    palette.fill(SourcePixel{0, 0, 0, 255});
    const unsigned char* entry = file.data + paletteAt;
    for (int i = 0; i < header.paletteEntries; ++i, entry += paletteEntrySize) {
        palette[i] = SourcePixel{entry[2], entry[1], entry[0], 255};
    }
    return palette;
}

// The scratch row and where each file row goes: row 0 of the texture is always the bottom.
class Rows {
public:
    Rows(Texture& texture, SourcePixel* row, bool topDown)
        : texture(texture)
        , row(row)
        , topDown(topDown)
    {
    }

    SourcePixel* pixels() const { return row; }

    void store(int fileRow) const
    {
        if (fileRow < texture.height) {
            texture.putRow(topDown ? texture.height - 1 - fileRow : fileRow, row);
        }
    }

    void clear() const { std::memset(row, 0, static_cast<std::size_t>(texture.width) * sizeof(SourcePixel)); }

private:
    Texture& texture;
    SourcePixel* row;
    bool topDown;
};

void expandRow(const unsigned char* bytes, const Header& header, const Palette& palette, SourcePixel* row)
{
    const int width = header.width;
    switch (header.bitsPerPixel) {
    case 32:
        for (int x = 0; x < width; ++x, bytes += 4) {
            row[x] = SourcePixel{bytes[2], bytes[1], bytes[0], bytes[3]};
        }
        break;
    case 24:
        for (int x = 0; x < width; ++x, bytes += 3) {
            row[x] = SourcePixel{bytes[2], bytes[1], bytes[0], 255};
        }
        break;
    case 8:
        for (int x = 0; x < width; ++x) {
            row[x] = palette[bytes[x]];
        }
        break;
    default: {
        // 1, 2 and 4 bits: the leftmost pixel in the highest bits of each byte.
        const int depth = header.bitsPerPixel;
        const int pixelsPerByte = 8 / depth;
        const int mask = (1 << depth) - 1;
        for (int x = 0; x < width; ++x) {
            const int shift = 8 - depth * (x % pixelsPerByte + 1);
            row[x] = palette[(bytes[x / pixelsPerByte] >> shift) & mask];
        }
        break;
    }
    }
}

// Uncompressed rows are padded to a multiple of 4 bytes.
std::int64_t paddedRowBytes(const Header& header)
{
    const std::int64_t rowBytes = (static_cast<std::int64_t>(header.width) * header.bitsPerPixel + 7) / 8;
    return (rowBytes + 3) / 4 * 4;
}

// The rows follow each other; a row cut short by the end of the data fails.
bool decodeUncompressed(FileData& file, const Header& header, const Palette& palette, const Rows& rows)
{
    const std::int64_t rowBytes = paddedRowBytes(header);
    for (int fileRow = 0; fileRow < header.height; ++fileRow) {
        if (file.length - file.position < rowBytes) {
            return false;
        }
        expandRow(file.current(), header, palette, rows.pixels());
        file.skip(static_cast<int>(rowBytes));
        rows.store(fileRow);
    }
    return true;
}

// Run-length encoded rows (RLE8, or RLE4 with two pixels a byte). Pixels beyond the width
// are dropped, so the column and row counters stop at the image's edge.
bool decodeRunLength(FileData& file, const Header& header, const Palette& palette, const Rows& rows)
{
    const bool fourBit = header.compression == rle4;
    SourcePixel* row = rows.pixels();
    int fileRow = 0;
    int x = 0;
    auto put = [&](int index) {
        if (x < header.width) {
            row[x++] = palette[index];
        }
    };
    auto nextRow = [&](int count) {
        rows.store(fileRow);
        rows.clear();
        fileRow = std::min(fileRow + count, header.height);
    };

    rows.clear();
    for (;;) {
        const int count = file.getByte();
        const int value = file.getByte();
        if (count < 0 || value < 0) {
            return false;
        }
        if (count > 0) {
            for (int i = 0; i < count; ++i) {
                put(fourBit ? (i % 2 == 0 ? value >> 4 : value & 15) : value);
            }
            continue;
        }
        switch (value) {
        case 0: // end of line
            nextRow(1);
            x = 0;
            break;
        case 1: // end of bitmap: the row in progress counts too
            rows.store(fileRow);
            return true;
        case 2: { // delta: right dx, up dy; the column is kept across rows
            const int dx = file.getByte();
            const int dy = file.getByte();
            if (dx < 0 || dy < 0) {
                return false;
            }
            if (dy > 0) {
                nextRow(dy);
            }
            x = std::min(x + dx, header.width);
            break;
        }
        default: { // absolute run of `value` pixels, padded to a 16-bit boundary
            const int byteCount = fourBit ? (value + 1) / 2 : value;
            for (int i = 0; i < byteCount; ++i) {
                const int byte = file.getByte();
                if (byte < 0) {
                    return false;
                }
                if (!fourBit) {
                    put(byte);
                    continue;
                }
                put(byte >> 4);
                if (2 * i + 1 < value) {
                    put(byte & 15);
                }
            }
            if (byteCount % 2 == 1 && file.getByte() < 0) {
                return false;
            }
            break;
        }
        }
    }
}

struct FreeDeleter {
    void operator()(void* block) const { std::free(block); }
};

} // namespace

Texture* BmpLoader::load(FileData* file)
{
    Header header;
    if (file == nullptr || !readHeader(*file, header)) {
        return nullptr;
    }
    const Palette palette = readPalette(*file, header);
    file->seek(header.pixelDataOffset);
    // A file too short for its rows gets no texture allocated (up to 1 GiB for a bogus header).
    if (header.compression == uncompressed
        && file->length - file->position < paddedRowBytes(header) * header.height) {
        return nullptr;
    }

    const int components = header.bitsPerPixel == 32 ? 4 : 3;
    std::unique_ptr<Texture> texture(new (std::nothrow) Texture(header.width, header.height, components));
    std::unique_ptr<SourcePixel, FreeDeleter> row(
        static_cast<SourcePixel*>(std::calloc(static_cast<std::size_t>(header.width), sizeof(SourcePixel))));
    if (!texture || texture->pixels == nullptr || !row) {
        return nullptr;
    }

    const Rows rows(*texture, row.get(), header.topDown);
    const bool decoded = header.compression == uncompressed ? decodeUncompressed(*file, header, palette, rows)
                                                            : decodeRunLength(*file, header, palette, rows);
    return decoded ? texture.release() : nullptr;
}
