#include "bmp/BmpRunLength.h"

#include "bmp/BmpHeader.h"
#include "FileData.h"
#include "LoadFailure.h"
#include "common/PixelStore.h"
#include "common/TextureRows.h"

#include <algorithm>
#include <vector>

namespace glintvale {

// The column and row counters stop at the image's edge; once the last row is stored the
// decode is done, so a stream of surplus markers costs nothing. Only the columns a row's
// pixels reached are stored: the texture starts black, and markers that pass over rows or
// columns leave them untouched, so they cost what they hold.
bool decodeBmpRunLength(FileData& file, const BmpHeader& header, const Palette& palette, const TextureRows& rows)
{
    const bool fourBit = header.compression == BmpHeader::rle4;
    const SourcePixel black {0, 0, 0, 0};
    std::vector<SourcePixel> row(static_cast<std::size_t>(header.width), black);
    int fileRow = 0;
    int x = 0;
    int firstWritten = header.width;
    int endWritten = 0;
    auto put = [&](int index) {
        if (x < header.width) {
            row[static_cast<std::size_t>(x)] = palette[index];
            firstWritten = std::min(firstWritten, x);
            endWritten = ++x;
        }
    };
    auto storeRow = [&] {
        if (endWritten <= firstWritten || fileRow >= header.height) {
            return;
        }
        const auto first = row.begin() + firstWritten;
        const auto end = row.begin() + endWritten;
        const int components = rows.components();
        storePixels(rows.row(fileRow) + static_cast<std::size_t>(firstWritten) * components,
            endWritten - firstWritten, components, [&first](int i) { return first[i]; });
        std::fill(first, end, black);
        firstWritten = header.width;
        endWritten = 0;
    };
    auto nextRow = [&](int count) {
        storeRow();
        fileRow = std::min(fileRow + count, header.height);
    };
    auto endedEarly = [] {
        refuseLoad("the BMP run-length data ends before its end-of-bitmap marker");
        return false;
    };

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
            storeRow();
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

} // namespace glintvale
