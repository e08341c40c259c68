#include "bmp/BmpPalette.h"

#include "bmp/BmpHeader.h"
#include "common/FieldReader.h"

#include <cstring>

namespace glintvale {

bool readBmpPalette(FieldReader& reader, const BmpHeader& header, BmpPalette& palette)
{
    palette.fill(SourcePixel {0, 0, 0, 255});
    reader.begin("BMP palette", std::int64_t {header.paletteEntries} * header.paletteEntryBytes);
    for (int i = 0; i < header.paletteEntries; ++i) {
        const std::uint8_t blue = reader.u8();
        const std::uint8_t green = reader.u8();
        const std::uint8_t red = reader.u8();
        reader.skip(header.paletteEntryBytes - 3);
        palette[i] = SourcePixel {red, green, blue, 255};
    }
    return reader.ok();
}

IndexedRows::IndexedRows(const BmpPalette& palette)
{
    static_assert(sizeof(SourcePixel) == sizeof(std::uint32_t), "a source pixel is one word");
    std::memcpy(wholePixels.data(), palette.data(), sizeof wholePixels);
}

void IndexedRows::decodeRow(const unsigned char* in, int bitsPerPixel, unsigned char* out, int width) const
{
    auto put = [&](int x, unsigned index) { std::memcpy(out + 3 * x, &wholePixels[index], 4); };
    const int last = width - 1;
    if (bitsPerPixel == 8) {
        for (int x = 0; x < last; ++x) {
            put(x, in[x]);
        }
    } else {
        const int pixelsPerByte = 8 / bitsPerPixel;
        const unsigned mask = (1u << bitsPerPixel) - 1;
        for (int x = 0; x < last; ++x) {
            const int shift = 8 - bitsPerPixel * (x % pixelsPerByte + 1);
            put(x, (in[x / pixelsPerByte] >> shift) & mask);
        }
    }
    // The last pixel's word would reach past the row: three bytes only.
    const int shift = 8 - bitsPerPixel * (last % (8 / bitsPerPixel) + 1);
    const unsigned index = (in[last * bitsPerPixel / 8] >> shift) & ((1u << bitsPerPixel) - 1);
    std::memcpy(out + 3 * last, &wholePixels[index], 3);
}

} // namespace glintvale
