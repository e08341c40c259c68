#include "tga/TgaPixels.h"

#include "FileData.h"
#include "blocks/LevelBands.h"
#include "common/ByteOrder.h"
#include "common/LoadRefusal.h"
#include "common/PictureRows.h"
#include "pixels/PixelStore.h"
#include "pixels/RedBlueSwap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace glintvale {

namespace {

constexpr int descriptorRightToLeft = 0x10;
constexpr int descriptorTopToBottom = 0x20;
constexpr int packetRunBit = 0x80;

// What every decoder needs: how the stored values read, their palette, and the picture's layout.
struct StoredValues {
    TgaValue kind;
    int valueBytes;
    const Palette& palette;
    int components;
    int width;

    // Grey, and grey with alpha, are stored as the picture keeps them.
    bool asStored() const { return kind == TgaValue::grey || kind == TgaValue::greyAlpha; }
};

// One stored value, returned as one word. Inlined into the run-length loop, it leaves the
// run's pixel in four byte registers that every store of the run reassembles (half as fast).
[[gnu::noinline]] SourcePixel readValue(const StoredValues& values, const unsigned char* in)
{
    switch (values.kind) {
    case TgaValue::paletteIndex: return values.palette[in[0]];
    case TgaValue::fiveBitColour: return tgaFiveBitColour(readU16(in));
    case TgaValue::blueGreenRed: return {in[2], in[1], in[0], 255};
    default: return {in[2], in[1], in[0], in[3]};
    }
}

// Decodes count stored values into pixels of the picture's components.
void decodeValues(const StoredValues& values, const unsigned char* in, unsigned char* out, int count)
{
    switch (values.kind) {
    case TgaValue::grey:
    case TgaValue::greyAlpha:
        std::memcpy(out, in, static_cast<std::size_t>(count) * values.valueBytes);
        break;
    case TgaValue::paletteIndex:
        expandIndices(values.palette, in, 8, out, count, values.components);
        break;
    case TgaValue::blueGreenRed:
    case TgaValue::blueGreenRedAlpha:
        swapRedAndBlue(in, out, count, values.valueBytes);
        break;
    case TgaValue::fiveBitColour:
        storePixels(out, count, values.components, [in](int i) { return tgaFiveBitColour(readU16(in + 2 * i)); });
        break;
    }
}

// count pixels of one run's stored value.
void storeRun(const StoredValues& values, const unsigned char* value, unsigned char* out, int count)
{
    if (!values.asStored()) {
        const SourcePixel pixel = readValue(values, value);
        storePixels(out, count, values.components, [&pixel](int) { return pixel; });
        return;
    }
    for (int i = 0; i < count; ++i, out += values.valueBytes) {
        std::memcpy(out, value, static_cast<std::size_t>(values.valueBytes));
    }
}

// Stored rows in file order, each finished row mirrored when the file stores right to left.
class RowWriter {
public:
    RowWriter(const PixelPlane& plane, int descriptor)
        : rows(plane, (descriptor & descriptorTopToBottom) != 0)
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

    PictureRows rows;
    bool rightToLeft;
    int stored = 0;
};

// Every row at once: readTgaHeader checked that the pixel data holds them all. Large pictures
// in bands of rows on several threads.
void decodeUncompressed(const unsigned char* in, const StoredValues& values, const RowWriter& rows)
{
    const std::int64_t rowBytes = std::int64_t {values.width} * values.valueBytes;
    const std::size_t pixels = static_cast<std::size_t>(values.width) * static_cast<std::size_t>(rows.count());
    decodeInBands(rows.count(), pixels / plainPixelShare, [&](int first, int end) {
        for (int stored = first; stored < end; ++stored) {
            decodeValues(values, in + stored * rowBytes, rows.row(stored), values.width);
            rows.finishRow(stored);
        }
    });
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
        const unsigned char* runValue = next;
        if (isRun) {
            if (end - next < valueBytes) {
                return endedEarly();
            }
            next += valueBytes;
        }
        while (remaining > 0) {
            const int count = std::min(remaining, leftInRow);
            if (isRun) {
                storeRun(values, runValue, out, count);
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

bool decodeTgaPixels(const FileData& file, const TgaHeader& header, const Palette& palette, const PixelPlane& plane)
{
    const StoredValues values {header.value(), header.valueBytes(), palette, plane.components, header.width};
    RowWriter rows(plane, header.descriptor);
    if (header.runLength()) {
        return decodeRunLength(file, header.pixelDataOffset, values, rows);
    }
    decodeUncompressed(file.data + header.pixelDataOffset, values, rows);
    return true;
}

} // namespace glintvale
