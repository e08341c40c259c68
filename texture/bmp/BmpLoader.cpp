#include "bmp/BmpLoader.h"

#include "FileData.h"
#include "NewTexture.h"
#include "Texture.h"
#include "blocks/LevelBands.h"
#include "bmp/BitFields.h"
#include "bmp/BmpHeader.h"
#include "bmp/BmpPalette.h"
#include "bmp/BmpRunLength.h"
#include "common/FieldReader.h"
#include "common/LoadRefusal.h"
#include "common/TextureRows.h"
#include "pixels/RedBlueSwap.h"

#include <cstdint>
#include <memory>

namespace glintvale {

namespace {

// Uncompressed rows are padded to a multiple of 4 bytes.
std::int64_t paddedRowBytes(const BmpHeader& header)
{
    const std::int64_t rowBytes = (static_cast<std::int64_t>(header.width) * header.bitsPerPixel + 7) / 8;
    return (rowBytes + 3) / 4 * 4;
}

// Without masks, 32 bits keep their fourth byte as alpha.
int componentsOf(const BmpHeader& header)
{
    if (header.hasBitFields) {
        return header.masks.alpha != 0 ? 4 : 3;
    }
    return header.bitsPerPixel == 32 ? 4 : 3;
}

// Every byte of every row is written, whole rows at a time; large pictures in bands of rows
// on several threads.
void decodeUncompressed(const unsigned char* data, const BmpHeader& header, const Palette& palette,
    const TextureRows& rows)
{
    const std::int64_t rowBytes = paddedRowBytes(header);
    const int width = header.width;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(header.height);
    if (header.hasBitFields && !isBlueGreenRedBytes(header.masks, header.bitsPerPixel)) {
        const BitFieldPixels fields(header.masks, header.bitsPerPixel, std::int64_t {width} * header.height);
        decodeInBands(header.height, pixels / plainPixelShare, [&](int first, int end) {
            for (int stored = first; stored < end; ++stored) {
                fields.decodeRow(data + stored * rowBytes, rows.row(stored), width);
            }
        });
    } else if (header.bitsPerPixel >= 24) {
        decodeInBands(header.height, pixels / plainPixelShare, [&](int first, int end) {
            for (int stored = first; stored < end; ++stored) {
                swapRedAndBlue(data + stored * rowBytes, rows.row(stored), width, header.bitsPerPixel / 8);
            }
        });
    } else {
        decodeInBands(header.height, pixels / plainPixelShare, [&](int first, int end) {
            for (int stored = first; stored < end; ++stored) {
                expandIndices(palette, data + stored * rowBytes, header.bitsPerPixel, rows.row(stored), width,
                    rows.components());
            }
        });
    }
}

} // namespace

Texture* BmpLoader::load(FileData* file)
{
    clearLoadFailure();
    FieldReader reader(*file);
    BmpHeader header;
    Palette palette;
    if (!readBmpHeader(reader, header) || !readBmpPalette(reader, header, palette)) {
        return nullptr;
    }

    // A picture is never made up: a file that stops at its headers or palette is refused.
    if (header.pixelDataOffset > file->length) {
        return refuseLoad("the BMP pixel data starts at byte %lld, past the end of the %d-byte file",
            static_cast<long long>(header.pixelDataOffset), file->length);
    }
    if (header.pixelDataOffset == file->length) {
        return refuseLoad("the BMP file holds no pixel data");
    }
    const int components = componentsOf(header);
    if (header.compression == BmpHeader::rle8 || header.compression == BmpHeader::rle4) {
        // Run-length data shows its end only while it is decoded; rows it never reaches stay black.
        std::unique_ptr<Texture> texture = makeTexture(header.width, header.height, components, PixelFill::black);
        if (!texture) {
            return nullptr;
        }
        file->seek(static_cast<int>(header.pixelDataOffset));
        const TextureRows rows(*texture, header.firstRowIsTop);
        return decodeBmpRunLength(*file, header, palette, rows) ? texture.release() : nullptr;
    }

    // All rows are there before anything is allocated (up to 1 GiB for a bogus header).
    reader.seek(header.pixelDataOffset);
    const std::int64_t dataBytes = paddedRowBytes(header) * header.height;
    reader.begin("BMP pixel data", dataBytes);
    const unsigned char* data = reader.take(dataBytes);
    if (data == nullptr) {
        return nullptr;
    }
    std::unique_ptr<Texture> texture = makeTexture(header.width, header.height, components, PixelFill::none);
    if (!texture) {
        return nullptr;
    }
    decodeUncompressed(data, header, palette, TextureRows(*texture, header.firstRowIsTop));
    return texture.release();
}

} // namespace glintvale
