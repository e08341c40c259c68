/*
 * Fills every entry with opaque black, then reads the header's entry count as blue, green, red
 * bytes, skipping the fourth byte of 4-byte entries; returns false when the reader reports a
 * failure.
 */
#include "bmp/BmpPalette.h"

#include "bmp/BmpHeader.h"
#include "common/FieldReader.h"

namespace glintvale {

bool readBmpPalette(FieldReader& reader, const BmpHeader& header, Palette& palette)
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

} // namespace glintvale
