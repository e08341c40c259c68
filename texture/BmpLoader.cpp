#include "BmpLoader.h"

#include "FieldReader.h"
#include "FileData.h"
#include "ImageSize.h"
#include "LoadFailure.h"
#include "Texture.h"
#include "TextureRows.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr std::uint16_t bmpSignature = 0x4D42; // "BM"
constexpr std::int64_t fileHeaderSize = 14;
constexpr std::uint32_t infoHeaderSize = 40; // older and later headers are not read
constexpr int paletteEntrySize = 4;          // blue, green, red, unused

enum Compression : std::uint32_t { uncompressed = 0, rle8 = 1, rle4 = 2, bitFields = 3 };

using Palette = std::array<SourcePixel, 256>;

struct Header {
    int width;
    int height;
    bool topDown;
    int bitsPerPixel;
    std::uint32_t compression;
    std::int64_t pixelDataOffset;
    int paletteEntries;
};

bool checkDepth(int bitsPerPixel, std::uint32_t compression)
{
    switch (compression) {
    case uncompressed:
        if (bitsPerPixel == 1 || bitsPerPixel == 2 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 24
            || bitsPerPixel == 32) {
            return true;
        }
        refuseLoad("%d bits per pixel is not supported", bitsPerPixel);
        return false;
    case rle8:
    case rle4: {
        const int needed = compression == rle8 ? 8 : 4;
        if (bitsPerPixel == needed) {
            return true;
        }
        refuseLoad("RLE%d compression with %d bits per pixel is not supported", needed, bitsPerPixel);
        return false;
    }
    case bitFields: refuseLoad("bit-field compression is not supported"); return false;
    default: refuseLoad("compression %u is not supported", compression); return false;
    }
}

// The file header, the info header and the palette size, checked in that order.
bool readHeader(FieldReader& reader, Header& header)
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

    reader.begin("BMP info header", infoHeaderSize);
    const std::uint32_t size = reader.u32();
    if (reader.ok() && size != infoHeaderSize) {
        refuseLoad("the BMP info header is %u bytes and only %u-byte headers are read", size, infoHeaderSize);
        return false;
    }
    const std::int64_t width = reader.s32();
    const std::int64_t storedHeight = reader.s32(); // negative: rows stored top-down
    const int planes = reader.u16();
    header.bitsPerPixel = reader.u16();
    header.compression = reader.u32();
    reader.skip(4 + 4 + 4); // image size, two resolutions
    const std::uint32_t coloursUsed = reader.u32();
    reader.skip(4); // colours important
    if (!reader.ok()) {
        return false;
    }
    if (planes != 1) {
        refuseLoad("the BMP has %d planes and 1 is expected", planes);
        return false;
    }
    const std::int64_t height = storedHeight < 0 ? -storedHeight : storedHeight;
    if (!checkDepth(header.bitsPerPixel, header.compression) || !checkImageSize(width, height)) {
        return false;
    }
    header.width = static_cast<int>(width);
    header.height = static_cast<int>(height);
    header.topDown = storedHeight < 0;

    // A palette as long as the colours-used field says, when that is a sensible count.
    header.paletteEntries = 0;
    if (header.bitsPerPixel <= 8) {
        const std::uint32_t fullPalette = 1u << header.bitsPerPixel;
        const bool usesFewer = coloursUsed >= 1 && coloursUsed < fullPalette;
        header.paletteEntries = static_cast<int>(usesFewer ? coloursUsed : fullPalette);
    }
    return true;
}

// Indices past the file's palette show black.
bool readPalette(FieldReader& reader, const Header& header, Palette& palette)
{
    palette.fill(SourcePixel{0, 0, 0, 255});
    reader.begin("BMP palette", std::int64_t{header.paletteEntries} * paletteEntrySize);
    for (int i = 0; i < header.paletteEntries; ++i) {
        const std::uint8_t blue = reader.u8();
        const std::uint8_t green = reader.u8();
        const std::uint8_t red = reader.u8();
        reader.skip(1);
        palette[i] = SourcePixel{red, green, blue, 255};
    }
    return reader.ok();
}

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

void decodeUncompressed(const unsigned char* data, const Header& header, const Palette& palette,
    SourcePixel* row, const TextureRows& rows)
{
    const std::int64_t rowBytes = paddedRowBytes(header);
    for (int fileRow = 0; fileRow < header.height; ++fileRow, data += rowBytes) {
        expandRow(data, header, palette, row);
        rows.put(fileRow, row);
    }
}

void clearRow(SourcePixel* row, int width)
{
    std::memset(row, 0, static_cast<std::size_t>(width) * sizeof(SourcePixel));
}

// Run-length encoded rows (RLE8, or RLE4 with two pixels a byte). Pixels beyond the width
// are dropped, so the column and row counters stop at the image's edge; once the last row
// is stored the decode is done, so a stream of surplus markers costs nothing.
bool decodeRunLength(FileData& file, const Header& header, const Palette& palette, SourcePixel* row,
    const TextureRows& rows)
{
    const bool fourBit = header.compression == rle4;
    int fileRow = 0;
    int x = 0;
    auto put = [&](int index) {
        if (x < header.width) {
            row[x++] = palette[index];
        }
    };
    auto nextRow = [&](int count) {
        rows.put(fileRow, row);
        clearRow(row, header.width);
        fileRow = std::min(fileRow + count, header.height);
    };
    auto endedEarly = [] {
        refuseLoad("the BMP run-length data ends before its end-of-bitmap marker");
        return false;
    };

    clearRow(row, header.width);
    for (;;) {
        const int count = file.getByte();
        const int value = file.getByte();
        if (count < 0 || value < 0) {
            return endedEarly();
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
            if (fileRow == header.height) {
                return true;
            }
            break;
        case 1: // end of bitmap: the row in progress counts too
            rows.put(fileRow, row);
            return true;
        case 2: { // delta: right dx, up dy; the column is kept across rows
            const int dx = file.getByte();
            const int dy = file.getByte();
            if (dx < 0 || dy < 0) {
                return endedEarly();
            }
            if (dy > 0) {
                nextRow(dy);
                if (fileRow == header.height) {
                    return true;
                }
            }
            x = std::min(x + dx, header.width);
            break;
        }
        default: { // absolute run of `value` pixels, padded to a 16-bit boundary
            const int byteCount = fourBit ? (value + 1) / 2 : value;
            for (int i = 0; i < byteCount; ++i) {
                const int byte = file.getByte();
                if (byte < 0) {
                    return endedEarly();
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
                return endedEarly();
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
    clearLoadFailure();
    FieldReader reader(*file);
    Header header;
    Palette palette;
    if (!readHeader(reader, header) || !readPalette(reader, header, palette)) {
        return nullptr;
    }

    // A picture is never made up: a file that stops at its headers or palette is refused.
    if (header.pixelDataOffset >= file->length) {
        return refuseLoad("the BMP file holds no pixel data");
    }
    // Uncompressed rows are all there before anything is allocated (up to 1 GiB for a
    // bogus header); run-length data shows its end only while it is decoded.
    const unsigned char* uncompressedRows = nullptr;
    if (header.compression == uncompressed) {
        reader.seek(header.pixelDataOffset);
        const std::int64_t dataBytes = paddedRowBytes(header) * header.height;
        reader.begin("BMP pixel data", dataBytes);
        uncompressedRows = reader.take(dataBytes);
        if (uncompressedRows == nullptr) {
            return nullptr;
        }
    }

    const int components = header.bitsPerPixel == 32 ? 4 : 3;
    std::unique_ptr<Texture> texture = makeTexture(header.width, header.height, components, PixelFill::black);
    if (!texture) {
        return nullptr;
    }
    std::unique_ptr<SourcePixel, FreeDeleter> row(
        static_cast<SourcePixel*>(std::calloc(static_cast<std::size_t>(header.width), sizeof(SourcePixel))));
    if (!row) {
        return refuseLoad("out of memory for a %dx%d image", header.width, header.height);
    }

    const TextureRows rows(*texture, header.topDown);
    if (header.compression == uncompressed) {
        decodeUncompressed(uncompressedRows, header, palette, row.get(), rows);
        return texture.release();
    }
    file->seek(static_cast<int>(header.pixelDataOffset));
    return decodeRunLength(*file, header, palette, row.get(), rows) ? texture.release() : nullptr;
}
