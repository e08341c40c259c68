#include "ImageFormats.h"

#include "FileData.h"
#include "blocks/LevelBands.h"
#include "bmp/BitFields.h"
#include "bmp/BmpHeader.h"
#include "bmp/BmpPalette.h"
#include "bmp/BmpRunLength.h"
#include "common/FieldReader.h"
#include "common/LoadRefusal.h"
#include "common/PictureRows.h"
#include "common/PlainPicture.h"
#include "pixels/RedBlueSwap.h"

#include <cstdint>

namespace glintvale {

namespace bmp {

namespace {

// Uncompressed rows are padded to a multiple of 4 bytes.
std::int64_t paddedRowBytes(const BmpHeader& header)
{
    const std::int64_t rowBytes = (static_cast<std::int64_t>(header.width) * header.bitsPerPixel + 7) / 8;
    return (rowBytes + 3) / 4 * 4;
}

// Without masks, 32 bits keep their fourth byte as alpha.
PlainPicture pictureOf(const BmpHeader& header)
{
    const bool alpha = header.hasBitFields ? header.masks.alpha != 0 : header.bitsPerPixel == 32;
    return {header.width, header.height, alpha ? Channels::rgba : Channels::rgb, 0};
}

// Everything before the pixel data: both headers, the masks, the palette, and where the
// pixels start. A picture is never made up: a file that stops there is refused.
bool readLayout(const FileData& file, FieldReader& reader, BmpHeader& header, Palette& palette)
{
    if (!readBmpHeader(reader, header) || !readBmpPalette(reader, header, palette)) {
        return false;
    }
    if (header.pixelDataOffset > file.length) {
        refuseLoad("the BMP pixel data starts at byte %lld, past the end of the %d-byte file",
            static_cast<long long>(header.pixelDataOffset), file.length);
        return false;
    }
    if (header.pixelDataOffset == file.length) {
        refuseLoad("the BMP file holds no pixel data");
        return false;
    }
    return true;
}

// Every byte of every row is written, whole rows at a time; large pictures in bands of rows
// on several threads.
void decodeUncompressed(const unsigned char* data, const BmpHeader& header, const Palette& palette,
    const PictureRows& rows)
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

std::unique_ptr<Image> decodeImage(FileData& file, ImagePart part)
{
    clearLoadFailure();
    FieldReader reader(file);
    BmpHeader header;
    Palette palette;
    if (!readLayout(file, reader, header, palette)) {
        return nullptr;
    }
    const PlainPicture picture = pictureOf(header);
    if (header.compression == BmpHeader::rle8 || header.compression == BmpHeader::rle4) {
        // Run-length data shows its end only while it is decoded; rows it never reaches stay black.
        std::unique_ptr<Image> image = makePlainImage(picture, part, true);
        if (!image) {
            return nullptr;
        }
        file.seek(static_cast<int>(header.pixelDataOffset));
        return decodeBmpRunLength(file, header, palette, PictureRows(planeOf(*image), header.firstRowIsTop))
            ? std::move(image)
            : nullptr;
    }

    // All rows are there before anything is allocated (up to 1 GiB for a bogus header).
    reader.seek(header.pixelDataOffset);
    const std::int64_t dataBytes = paddedRowBytes(header) * header.height;
    reader.begin("BMP pixel data", dataBytes);
    const unsigned char* data = reader.take(dataBytes);
    if (data == nullptr) {
        return nullptr;
    }
    std::unique_ptr<Image> image = makePlainImage(picture, part, false);
    if (image) {
        decodeUncompressed(data, header, palette, PictureRows(planeOf(*image), header.firstRowIsTop));
    }
    return image;
}

bool readInfo(FileData& file, ImageInfo& info)
{
    clearLoadFailure();
    FieldReader reader(file);
    BmpHeader header;
    Palette palette;
    if (!readLayout(file, reader, header, palette)) {
        return false;
    }
    info = plainImageInfo(pictureOf(header));
    return true;
}

} // namespace bmp

} // namespace glintvale
