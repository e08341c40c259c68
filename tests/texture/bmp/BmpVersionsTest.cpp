// BmpLoader on every info-header version and on bit-field pixels: the same picture through
// each header, masks widened to 8 bits rounded, and the masks it must refuse.
#include "BmpFile.h"
#include "LoaderTestBytes.h"

#include "BmpLoader.h"
#include "LoadFailure.h"
#include "Texture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace glintvale;
using namespace imagefiles;

namespace {

// Each test passes the bytes it builds through this; a null result means the loader refused them,
// and lastLoadFailure() then gives the reason the tests print or compare.
constexpr auto decode = loadBytes<BmpLoader>;

// Rows of stored values of `bytesPerValue` bytes each, little-endian, each row padded to 4 bytes.
Bytes valueRows(const std::vector<std::vector<std::uint32_t>>& rows, int bytesPerValue)
{
    // Rows are appended one after another into one buffer. Every row begins at a multiple of 4, so
    // padding the whole buffer to 4 pads that row alone. For example, three 2-byte values make 6
    // bytes, and two pad bytes bring it to 8.
    Bytes data;
    for (const auto& row : rows) {
        for (std::uint32_t value : row) {
            appendLittleEndian(data, value, bytesPerValue);
        }
        // Padding is 0xEE rather than zero, so a loader that read padding as a pixel would show it
        // in the decoded row.
        while (data.size() % 4 != 0) {
            data.push_back(0xEE);
        }
    }
    return data;
}

// The header-size field alone picks the info-header version the file is written with, and
// compression defaults to uncompressed.
BmpHeaderFields fieldsOf(int width, int height, int bits, std::uint32_t headerSize, std::uint32_t compression = bmpUncompressed)
{
    BmpHeaderFields fields{width, height, static_cast<std::uint16_t>(bits), compression};
    fields.infoHeaderSize = headerSize;
    return fields;
}

// Takes the fields by value and returns the changed copy, so it can wrap a fieldsOf call inside a
// case table.
BmpHeaderFields withMasks(BmpHeaderFields fields, BmpMasks masks)
{
    fields.masks = masks;
    return fields;
}

// countingPalette with entries of 3 or 4 bytes: entry i is red i, green 100 + i, blue 200 - i.
Bytes palette(int count, int entryBytes)
{
    // Bytes are written blue, green, red, the order BMP palettes store them in, with a zero fourth
    // byte for 4-byte entries. Entry 2 is stored 198, 102, 2 and decodes to red 2, green 102, blue
    // 198. Past entry 155 green wraps modulo 256, and past entry 200 blue does.
    Bytes entries;
    for (int i = 0; i < count; ++i) {
        entries.push_back(static_cast<unsigned char>(200 - i));
        entries.push_back(static_cast<unsigned char>(100 + i));
        entries.push_back(static_cast<unsigned char>(i));
        if (entryBytes == 4) {
            entries.push_back(0);
        }
    }
    return entries;
}

} // namespace

TEST(BmpVersions, EveryInfoHeaderVersionGivesTheSamePicture)
{
    // 3x2, 8-bit indices and 24-bit colours: file row 0 is the bottom row.
    const Bytes indices = {/* row 0 */ 1, 2, 3, /* pad */ 0, /* row 1 */ 4, 5, 6, /* pad */ 0};
    // Each 24-bit pixel is stored blue, green, red, so stored 1, 2, 3 decodes to 3, 2, 1. Nine
    // pixel bytes per row plus three pad bytes make 12.
    const Bytes colours = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0};
    // Indices 1 to 6 looked up in palette(256, ...); index 1 gives red 1, green 101, blue 199.
    const Bytes indexedRow0 = {1, 101, 199, 2, 102, 198, 3, 103, 197};
    const Bytes indexedRow1 = {4, 104, 196, 5, 105, 195, 6, 106, 194};
    struct Case {
        const char* what;
        std::uint32_t headerSize;
    };
    const Case cases[] = {
        {"OS/2 1.x", bmpOs2CoreHeaderSize},
        {"OS/2 2.x cut to 16 bytes", 16},
        {"OS/2 2.x cut to 24 bytes", 24},
        {"OS/2 2.x", bmpOs2HeaderSize},
        {"40 bytes", bmpInfoHeaderSize},
        {"V2", bmpV2HeaderSize},
        {"V3", bmpV3HeaderSize},
        {"V4", bmpV4HeaderSize},
        {"V5", bmpV5HeaderSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The OS/2 1.x core header is the one case whose palette entries are 3 bytes; every other
        // header here gets 4-byte entries.
        const int entryBytes = c.headerSize == bmpOs2CoreHeaderSize ? 3 : 4;
        const auto indexed = decode(bmpFile(fieldsOf(3, 2, 8, c.headerSize), palette(256, entryBytes), indices));
        ASSERT_NE(indexed, nullptr) << lastLoadFailure();
        // The fourth palette byte does not become alpha, so indexed pictures stay at three
        // components whatever the entry size.
        EXPECT_EQ(indexed->components, 3);
        EXPECT_EQ(textureRow(*indexed, 0), indexedRow0);
        EXPECT_EQ(textureRow(*indexed, 1), indexedRow1);
        // The same header size with 24-bit pixels and an empty palette.
        const auto trueColour = decode(bmpFile(fieldsOf(3, 2, 24, c.headerSize), {}, colours));
        ASSERT_NE(trueColour, nullptr) << lastLoadFailure();
        EXPECT_EQ(textureRow(*trueColour, 0), (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7}));
        EXPECT_EQ(textureRow(*trueColour, 1), (Bytes{13, 12, 11, 16, 15, 14, 19, 18, 17}));
    }
}

TEST(BmpVersions, Os2CorePaletteEndsWhereThePixelsStart)
{
    // Three 3-byte entries, then the pixels: index 3 has no entry and shows black.
    const auto texture = decode(bmpFile(fieldsOf(4, 1, 8, bmpOs2CoreHeaderSize), palette(3, 3), {0, 1, 2, 3}));
    ASSERT_NE(texture, nullptr) << lastLoadFailure();
    // Indices 0, 1 and 2 give the three entries, with index 0 being red 0, green 100, blue 200.
    // Index 3 reads as 0, 0, 0 rather than as the pixel bytes that follow the entries. Four 1-byte
    // indices fill the row, so there is no padding.
    EXPECT_EQ(textureRow(*texture, 0), (Bytes{0, 100, 200, 1, 101, 199, 2, 102, 198, 0, 0, 0}));
}

TEST(BmpVersions, TheProfileNeverMovesThePixelData)
{
    // A V5 header carries the offset and size of a colour profile; as built, the 40 profile bytes
    // come after the pixels.
    BmpHeaderFields fields = fieldsOf(1, 1, 24, bmpV5HeaderSize);
    fields.profile = Bytes(40, 0xAB);
    // One 24-bit pixel stored 1, 2, 3, plus one pad byte to reach 4.
    const Bytes file = bmpFile(fields, {}, {1, 2, 3, 0});
    // Byte 112 of the V5 header holds the profile's offset and the next four bytes hold its size;
    // the loop below rewrites both, little-endian.
    constexpr std::size_t profileOffsetField = bmpFileHeaderSize + 112;
    struct Case {
        const char* what;
        std::uint32_t offset;
        std::uint32_t size;
    };
    // The rewritten fields point the profile right after the header, far past the file's end, or
    // at 0xFFFFFFFF with size 0xFFFFFFFF, where offset plus size overflows 32 bits.
    const Case cases[] = {
        {"after the pixels", 0, 0}, // as written
        {"over the pixels", bmpV5HeaderSize, 40},
        {"past the end of the file", 0x7FFFFFF0, 0x7FFFFFF0},
        {"wrapping around", 0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes changed = file;
        // Offset 0 marks the case that keeps the file as built.
        if (c.offset != 0) {
            for (int i = 0; i < 4; ++i) {
                changed[profileOffsetField + i] = static_cast<unsigned char>(c.offset >> (8 * i));
                changed[profileOffsetField + 4 + i] = static_cast<unsigned char>(c.size >> (8 * i));
            }
        }
        const auto texture = decode(changed);
        ASSERT_NE(texture, nullptr) << lastLoadFailure();
        // Every case decodes the same pixel, 3, 2, 1, whatever the profile fields hold.
        EXPECT_EQ(textureRow(*texture, 0), (Bytes{3, 2, 1}));
    }
}

TEST(BmpVersions, BitFieldsWidenEachChannelRounded)
{
    struct Case {
        const char* what;
        BmpHeaderFields fields;
        std::vector<std::uint32_t> values;
        Bytes row; // red, green, blue(, alpha) per value
    };
    // Masks are listed red, green, blue, alpha; a zero alpha mask gives no alpha channel, as the
    // three-byte expected rows show.
    const BmpMasks rgb565 {0xF800, 0x07E0, 0x001F, 0};
    const BmpMasks argb4444 {0x0F00, 0x00F0, 0x000F, 0xF000};
    const BmpMasks rgb101010 {0x3FF00000, 0x000FFC00, 0x000003FF, 0};
    // Red sits in the top byte and the low byte belongs to no channel, so 0x11223344 gives 0x11,
    // 0x22, 0x33.
    const BmpMasks xbgr {0xFF000000, 0x00FF0000, 0x0000FF00, 0};
    // In the V2 case below this alpha mask has no field in the header, so the picture keeps three
    // components: red 0x44, green 0x33, blue 0x22.
    const BmpMasks abgr {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
    // A single mask covering the whole 32-bit value, so the field's maximum is 0xFFFFFFFF.
    const BmpMasks wideRed {0xFFFFFFFF, 0, 0, 0};
    // Worked values: 5-5-5 red 16, green 3, blue 1 give 16*255/31 = 131.6, 24.7 and 8.2, rounded
    // to 132, 25 and 8. 5-6-5 green 33 gives 33*255/63 = 133.6, so 134. 4-bit fields widen by 17,
    // so 0x8F10 is alpha 8 (136), red 15 (255) and green 1 (17). 10-bit red 512 gives 127.6, so
    // 128. 0x80000000 under the 32-bit mask gives 128.
    const Case cases[] = {
        {"16 bits without masks: 5-5-5, top bit unused", fieldsOf(4, 1, 16, bmpInfoHeaderSize),
            {0x7FFF, 0x7C00 | 0x8000, 0x0001 | (0x03 << 5) | (0x10 << 10), 0x8000},
            {255, 255, 255, 255, 0, 0, 132, 25, 8, 0, 0, 0}},
        {"5-6-5 after a 40-byte header", withMasks(fieldsOf(3, 1, 16, bmpInfoHeaderSize, bmpBitFields), rgb565),
            {0xF800, 0x07E0, (1 << 5) | (32 << 5) | 3}, {255, 0, 0, 0, 255, 0, 0, 134, 25}},
        {"4-4-4-4 in a V5 header", withMasks(fieldsOf(2, 1, 16, bmpV5HeaderSize, bmpBitFields), argb4444),
            {0x8F10, 0xF0FF}, {255, 17, 0, 136, 0, 255, 255, 255}},
        {"4-4-4-4 after a 40-byte header, compression 6",
            withMasks(fieldsOf(1, 1, 16, bmpInfoHeaderSize, bmpAlphaBitFields), argb4444), {0x1234}, {34, 51, 68, 17}},
        {"10-10-10 in 32 bits, V3 header", withMasks(fieldsOf(2, 1, 32, bmpV3HeaderSize, bmpBitFields), rgb101010),
            {0x3FFFFFFF, (512u << 20) | (1u << 10) | 2u}, {255, 255, 255, 128, 0, 0}},
        {"X-B-G-R bytes in a V4 header", withMasks(fieldsOf(1, 1, 32, bmpV4HeaderSize, bmpBitFields), xbgr),
            {0x11223344}, {0x11, 0x22, 0x33}},
        {"A-B-G-R bytes in a V2 header: no alpha field", withMasks(fieldsOf(1, 1, 32, bmpV2HeaderSize, bmpBitFields), abgr),
            {0x11223344}, {0x44, 0x33, 0x22}},
        {"B-G-R-A bytes in a V5 header, as 32 bits without masks", withMasks(fieldsOf(2, 1, 32, bmpV5HeaderSize, bmpBitFields),
            {0xFF0000, 0xFF00, 0xFF, 0xFF000000}), {0x11223344, 0x55667788}, {0x22, 0x33, 0x44, 0x11, 0x66, 0x77, 0x88, 0x55}},
        {"B-G-R bytes at 24 bits with masks", withMasks(fieldsOf(2, 1, 24, bmpInfoHeaderSize, bmpBitFields), {0xFF0000, 0xFF00, 0xFF, 0}),
            {0x112233, 0x445566}, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66}},
        {"24 bits with masks", withMasks(fieldsOf(1, 1, 24, bmpInfoHeaderSize, bmpBitFields), {0xFF, 0xFF00, 0xFF0000, 0}),
            {0x112233}, {0x33, 0x22, 0x11}},
        {"one 32-bit mask", withMasks(fieldsOf(2, 1, 32, bmpV3HeaderSize, bmpBitFields), wideRed),
            {0x80000000, 0xFFFFFFFF}, {128, 0, 0, 255, 0, 0}},
        {"no masks at all", withMasks(fieldsOf(1, 1, 32, bmpV5HeaderSize, bmpBitFields), {}), {0xFFFFFFFF}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // bitsPerPixel / 8 gives 2, 3 or 4 bytes per stored value, and each case's values form a
        // single row.
        const auto texture = decode(bmpFile(c.fields, {}, valueRows({c.values}, c.fields.bitsPerPixel / 8)));
        ASSERT_NE(texture, nullptr) << lastLoadFailure();
        // A case expects alpha exactly when its row holds four bytes per value.
        const int components = c.row.size() == 4 * c.values.size() ? 4 : 3;
        EXPECT_EQ(texture->components, components);
        EXPECT_EQ(textureRow(*texture, 0), c.row);
    }
}

TEST(BmpVersions, EveryFiveBitValueWidensToTheNearestByte)
{
    std::vector<std::uint32_t> values;
    for (std::uint32_t v = 0; v < 32; ++v) {
        // Value v sits in bits 10 to 14, the red field of the 5-5-5 layout used for 16 bits
        // without masks.
        values.push_back(v << 10);
    }
    const auto texture = decode(bmpFile(fieldsOf(32, 1, 16, bmpInfoHeaderSize), {}, valueRows({values}, 2)));
    ASSERT_NE(texture, nullptr);
    for (int v = 0; v < 32; ++v) {
        const int exact = v * 255; // over 31
        // (exact + 15) / 31 is exact / 31 rounded to nearest; v = 16 gives (4080 + 15) / 31 = 132.
        const int nearest = (exact + 15) / 31;
        // With three components, red of pixel v is byte 3 * v.
        EXPECT_EQ(texture->pixels[3 * v], nearest) << "5-bit " << v;
        // Requires 31 * byte to lie within 15 of v * 255, that is, the byte lies within half a
        // step of the exact v * 255 / 31.
        EXPECT_LE(std::abs(31 * texture->pixels[3 * v] - exact), 31 / 2) << "5-bit " << v;
    }
}

TEST(BmpVersions, BitFieldRowsArePaddedAndTopDownWorks)
{
    // 3x2 at 16 bits: 6 bytes of values and 2 of padding per row; stored top row first.
    BmpHeaderFields fields = withMasks(fieldsOf(3, -2, 16, bmpV3HeaderSize, bmpBitFields), {0xF800, 0x07E0, 0x001F, 0});
    // The first stored row has red in pixel 0, and the second has blue in pixel 2.
    const auto texture = decode(bmpFile(fields, {}, valueRows({{0xF800, 0, 0}, {0, 0, 0x001F}}, 2)));
    ASSERT_NE(texture, nullptr) << lastLoadFailure();
    // The first stored row, the top one, comes out as texture row 1, so texture rows run bottom
    // up.
    EXPECT_EQ(textureRow(*texture, 1), (Bytes{255, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(textureRow(*texture, 0), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 255}));
}

TEST(BmpVersions, MasksThatCannotBeReadAreRefusedByName)
{
    struct Case {
        const char* what;
        BmpHeaderFields fields;
        const char* reason;
    };
    // Each case breaks one rule. Green 0xFC00 shares bits 11 to 15 with red 0xF800, and green
    // 0xF0F0 has a gap. Red 0x1F0000 lies above bit 15 of a 16-bit pixel, and alpha repeats blue.
    // With all masks equal, the report names green against red.
    const Case cases[] = {
        {"overlapping", withMasks(fieldsOf(1, 1, 16, bmpInfoHeaderSize, bmpBitFields), {0xF800, 0xFC00, 0x1F, 0}),
            "the BMP green mask 0x0000FC00 overlaps the red mask 0x0000F800"},
        {"not contiguous", withMasks(fieldsOf(1, 1, 32, bmpV5HeaderSize, bmpBitFields), {0xFF0000, 0xF0F0, 0xF, 0}),
            "the BMP green mask 0x0000F0F0 is not one run of bits"},
        {"wider than the pixel", withMasks(fieldsOf(1, 1, 16, bmpV3HeaderSize, bmpBitFields), {0x1F0000, 0x7E0, 0x1F, 0}),
            "the BMP red mask 0x001F0000 is wider than the 16-bit pixel"},
        {"alpha over blue", withMasks(fieldsOf(1, 1, 32, bmpInfoHeaderSize, bmpAlphaBitFields), {0xFF0000, 0xFF00, 0xFF, 0xFF}),
            "the BMP alpha mask 0x000000FF overlaps the blue mask 0x000000FF"},
        {"all ones", withMasks(fieldsOf(1, 1, 32, bmpV4HeaderSize, bmpBitFields), {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0}),
            "the BMP green mask 0xFFFFFFFF overlaps the red mask 0xFFFFFFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Four zero bytes are enough pixel data for one pixel of 16 or 32 bits, so the refusal
        // comes from the masks.
        EXPECT_EQ(decode(bmpFile(c.fields, {}, Bytes(4, 0))), nullptr);
        // The reason is compared as exact text, with the masks printed as eight hex digits.
        EXPECT_STREQ(lastLoadFailure(), c.reason);
    }
}

TEST(BmpVersions, NewHeadersCutShortAreRefused)
{
    // 2x2 at 32 bits gives 16 pixel bytes after the 14-byte file header and the 124-byte V5
    // header.
    BmpHeaderFields v5 = fieldsOf(2, 2, 32, bmpV5HeaderSize);
    const Bytes whole = bmpFile(v5, {}, Bytes(16, 7));
    const Bytes masked = bmpFile(withMasks(fieldsOf(1, 1, 16, bmpInfoHeaderSize, bmpBitFields), {0xF800, 0x7E0, 0x1F, 0}), {}, Bytes(4, 0));
    // 256 palette entries of 3 bytes make 768 palette bytes after the 12-byte core header.
    const Bytes os2 = bmpFile(fieldsOf(1, 1, 8, bmpOs2CoreHeaderSize), palette(256, 3), Bytes(4, 0));
    // Each entry cuts its file to the given length. 16 leaves 2 of the info header's 4 size bytes
    // after the 14-byte file header. 14 + 40 + 6 leaves 6 of the 12 bytes of the three masks, and
    // 14 + 12 + 100 leaves 100 of 768 palette bytes. Dropping the last byte leaves 15 of the 16
    // pixel bytes.
    expectCutsRefused<BmpLoader>({
        {"inside the size field", whole, 16, "the BMP info header's size field ends at byte 2 of 4"},
        {"inside a V5 header", whole, 14 + 100, "the BMP info header ends at byte 100 of 124"},
        {"after a V5 header", whole, 14 + 124, "the BMP file holds no pixel data"},
        {"inside the masks", masked, 14 + 40 + 6, "the BMP bit-mask table ends at byte 6 of 12"},
        {"inside an OS/2 1.x palette", os2, 14 + 12 + 100, "the BMP palette ends at byte 100 of 768"},
        {"inside the V5 pixels", whole, whole.size() - 1, "the BMP pixel data ends at byte 15 of 16"},
    });
    // The uncut files decode, so each refusal above comes from its cut.
    EXPECT_NE(decode(whole), nullptr);
    EXPECT_NE(decode(masked), nullptr);
    EXPECT_NE(decode(os2), nullptr);
}

TEST(BmpVersions, SixteenBitPicturesLargeAndSmallWidenEveryValueAlike)
{
    // 256x256 holds every 16-bit value once (decoded through a table of every value); 16x16
    // holds the first 256 (decoded channel by channel).
    struct Layout {
        const char* what;
        BmpMasks masks;
        std::uint32_t compression;
    };
    // For the uncompressed layout these masks give the expected values of the 16-bit default, with
    // the top bit unused.
    const Layout layouts[] = {
        {"5-5-5 without masks", {0x7C00, 0x03E0, 0x001F, 0}, bmpUncompressed},
        {"5-6-5", {0xF800, 0x07E0, 0x001F, 0}, bmpBitFields},
        {"4-4-4-4", {0x0F00, 0x00F0, 0x000F, 0xF000}, bmpAlphaBitFields},
    };
    // Gives the expected byte for one channel. The field is shifted down to bit 0, then (2 * field
    // * 255 + maximum) / (2 * maximum) is field * 255 / maximum rounded to nearest. For a 5-bit
    // field of 16 that is (8160 + 31) / 62 = 132. A zero mask gives 0, which also keeps the shift
    // loop from running forever.
    auto widenedChannel = [](std::uint32_t value, std::uint32_t mask) {
        if (mask == 0) {
            return 0;
        }
        int shift = 0;
        while (((mask >> shift) & 1) == 0) {
            ++shift;
        }
        const std::uint32_t maximum = mask >> shift;
        return static_cast<int>((2 * ((value & mask) >> shift) * 255 + maximum) / (2 * maximum));
    };
    for (const Layout& layout : layouts) {
        for (int side : {256, 16}) {
            SCOPED_TRACE(std::string(layout.what) + " at " + std::to_string(side));
            // Pixel y * side + x holds that number, so 256x256 covers 0 to 65535 once and 16x16
            // covers 0 to 255. Rows of 512 or 32 bytes need no padding.
            std::vector<std::vector<std::uint32_t>> rows(static_cast<std::size_t>(side));
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    rows[static_cast<std::size_t>(y)].push_back(static_cast<std::uint32_t>(y * side + x));
                }
            }
            BmpHeaderFields fields = withMasks(fieldsOf(side, side, 16, bmpInfoHeaderSize, layout.compression), layout.masks);
            const auto texture = decode(bmpFile(fields, {}, valueRows(rows, 2)));
            ASSERT_NE(texture, nullptr) << lastLoadFailure();
            // Alpha comes out only for the 4-4-4-4 layout.
            const int components = layout.masks.alpha != 0 ? 4 : 3;
            ASSERT_EQ(texture->components, components);
            // Mismatches are counted, so a failing layout reports one number instead of one
            // message per channel.
            int wrong = 0;
            for (std::uint32_t value = 0; value < static_cast<std::uint32_t>(side * side); ++value) {
                // Texture pixel n is the n-th value written, so its expected channels come from n
                // itself.
                const unsigned char* pixel = texture->pixels + components * value;
                const std::uint32_t masks[] = {layout.masks.red, layout.masks.green, layout.masks.blue, layout.masks.alpha};
                for (int c = 0; c < components; ++c) {
                    wrong += pixel[c] != widenedChannel(value, masks[c]);
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}
