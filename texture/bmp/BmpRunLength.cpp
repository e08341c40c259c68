#include "bmp/BmpRunLength.h"

#include "FileData.h"
#include "bmp/BmpHeader.h"
#include "common/LoadRefusal.h"
#include "pixels/PixelStore.h"
#include "common/PictureRows.h"

#include <algorithm>
#include <vector>

namespace glintvale {

// The column and row counters stop at the image's edge; once the last row is stored the
// decode is done, so a stream of surplus markers costs nothing. Only the columns the pixels
// reached are stored: the picture starts black, and the rows and columns that end-of-line
// and delta markers pass over are left untouched, so the markers cost what they hold.
bool decodeBmpRunLength(FileData& file, const BmpHeader& header, const Palette& palette, const PictureRows& rows)
{
    const bool fourBit = header.compression == BmpHeader::rle4;
    // The row in progress; each of its pixels is written before it is stored.
    std::vector<SourcePixel> row(static_cast<std::size_t>(header.width));
    int fileRow = 0;
    int x = 0;
    int spanStart = 0; // where the pixels written since the last marker start
    auto put = [&](int index) {
        if (x < header.width) {
            row[static_cast<std::size_t>(x++)] = palette[index];
        }
    };
    auto storeWritten = [&] {
        if (x <= spanStart || fileRow >= header.height) {
            return;
        }
        const int components = rows.components();
        const SourcePixel* span = row.data() + spanStart;
        storePixels(rows.row(fileRow) + static_cast<std::size_t>(spanStart) * components, x - spanStart, components,
            [span](int i) { return span[i]; });
    };
    auto moveTo = [&](int rowsDown, int column) {
        storeWritten();
        fileRow = std::min(fileRow + rowsDown, header.height);
        x = spanStart = std::min(column, header.width);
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
            moveTo(1, 0);
            if (fileRow == header.height) {
                return true;
            }
            break;
        case 1: // end of bitmap: the row in progress counts too
            storeWritten();
            return true;
        case 2: { // delta: right dx, up dy; the column is kept across rows
            const int dx = file.getByte();
            const int dy = file.getByte();
            if (dx < 0 || dy < 0) {
                return endedEarly();
            }
            moveTo(dy, x + dx);
            if (fileRow == header.height) {
                return true;
            }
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
