// TgaLoader on small images built byte by byte: orientation, depths, colour maps, run-length
// packets, and the files it must refuse. Whole pictures of every kind are compared with
// reference decoders in test_tga_reference.py.
#include "LoaderTestBytes.h"
#include "TgaFile.h"

#include "Texture.h"
#include "TgaLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using namespace glintvale;
using namespace imagefiles;

namespace {

// Loads bytes with TgaLoader and gives a texture pointer, which is null where the file is refused,
// as the refusal tests check.
constexpr auto decode = loadBytes<TgaLoader>;

// A count of zero or less gives no bytes.
Bytes repeat(const Bytes& bytes, int times)
{
    Bytes all;
    for (int i = 0; i < times; ++i) {
        all.insert(all.end(), bytes.begin(), bytes.end());
    }
    return all;
}

// Four 24-bit pixels A, B (first stored row) and C, D, stored blue, green, red.
const Bytes storedAbcd = {/* A */ 3, 2, 1, /* B */ 6, 5, 4, /* C */ 9, 8, 7, /* D */ 12, 11, 10};
// The same pixels as the texture holds them, red first: the stored bytes reversed.
const Bytes a = {1, 2, 3};
const Bytes b = {4, 5, 6};
const Bytes c = {7, 8, 9};
const Bytes d = {10, 11, 12};

// Stored pixels of `bytesPerPixel` bytes and the file's pixel data holding them: as they are,
// or run-length encoded in packets of 1 to 128 pixels (runs and raw packets alike) that run on
// across row ends.
struct StoredPicture {
    // Every pixel's bytes in stored order, with runs expanded.
    Bytes pixels;
    // What goes into the file: packet headers when run-length, and each run's pixel once.
    Bytes data;
};

StoredPicture storedPicture(int pixelCount, int bytesPerPixel, bool runLength, unsigned seed)
{
    // A linear congruential step. The low 8 bits are dropped, since the low bits of such a
    // generator repeat with short periods; next(range) gives 0 to range - 1.
    const auto next = [&seed](unsigned range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    StoredPicture picture;
    for (int placed = 0; placed < pixelCount;) {
        // 1 to 128 pixels, never past pixelCount. Without run-length, every packet is one pixel
        // and gets no header.
        const int count = runLength ? std::min(pixelCount - placed, 1 + static_cast<int>(next(128))) : 1;
        // Drawn after count and before the pixel bytes; this order fixes which picture a seed
        // gives.
        const bool isRun = runLength && next(2) == 0;
        Bytes packet;
        for (int i = 0; i < count; ++i) {
            Bytes pixel;
            for (int b = 0; b < bytesPerPixel; ++b) {
                // Bytes are drawn for each pixel even when a run then replaces them.
                pixel.push_back(static_cast<unsigned char>(next(256)));
            }
            if (isRun && i > 0) {
                // Each later pixel of a run copies the one before, which by then is the run's
                // first.
                pixel = Bytes(picture.pixels.end() - bytesPerPixel, picture.pixels.end());
            }
            picture.pixels.insert(picture.pixels.end(), pixel.begin(), pixel.end());
            if (!isRun || i == 0) {
                // Only a run's first pixel is stored; a raw packet stores all of its pixels.
                packet.insert(packet.end(), pixel.begin(), pixel.end());
            }
        }
        if (runLength) {
            // The top bit marks a run and the low seven bits hold count - 1: a run of 5 gives
            // 0x84, and a raw packet of 128 gives 0x7F.
            picture.data.push_back(static_cast<unsigned char>((isRun ? 0x80 : 0) | (count - 1)));
        }
        picture.data.insert(picture.data.end(), packet.begin(), packet.end());
        // Packets do not stop at row ends, so they can cross from one row into the next.
        placed += count;
    }
    return picture;
}

} // namespace

TEST(TgaLoader, DescriptorBitsChooseTheRowAndColumnOrder)
{
    struct Case {
        const char* name;
        int descriptor;
        Bytes bottomRow;
        Bytes topRow;
    };
    // Bit 0x20 stores the top row first and 0x10 stores each row right to left; texture row 0 is
    // the bottom.
    const Case cases[] = {
        {"bottom-up", 0x00, join({a, b}), join({c, d})},
        {"top-down", 0x20, join({c, d}), join({a, b})},
        {"bottom-up right-to-left", 0x10, join({b, a}), join({d, c})},
        {"top-down right-to-left", 0x30, join({d, c}), join({b, a})},
    };
    for (const Case& test : cases) {
        for (int imageType : {2, 10}) {
            SCOPED_TRACE(std::string(test.name) + (imageType == 10 ? ", run-length" : ""));
            // Type 10 needs a packet: 0x03 is one raw packet of all four pixels.
            const Bytes pixels = imageType == 10 ? join({{0x03}, storedAbcd}) : storedAbcd;
            // The fields are type, depth, width, height and descriptor.
            const auto texture = decode(tgaFile(TgaFields{imageType, 24, 2, 2, test.descriptor}, pixels));
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(textureRow(*texture, 0), test.bottomRow);
            EXPECT_EQ(textureRow(*texture, 1), test.topRow);
        }
    }
}

// Every width up to 70 ends a row at a different place in the vector groups of the 24- and
// 32-bit conversion and of the whole-pixel stores of colour-mapped rows; each is checked byte
// by byte against the stored pixels, in every row and column order, uncompressed and
// run-length encoded.
TEST(TgaLoader, RowsOfEveryWidthMatchTheStoredPixelsInEveryOrder)
{
    struct Kind {
        const char* name;
        int depth;
        int mapEntrySize; // 0: true colour
    };
    const Kind kinds[] = {{"24-bit", 24, 0}, {"32-bit", 32, 0}, {"8-bit, 24-bit map", 8, 24}, {"8-bit, 32-bit map", 8, 32}};
    constexpr int height = 3;
    unsigned seed = 1;
    for (const Kind& kind : kinds) {
        // Texel bytes come from the map entries when the image is mapped, and from the pixels
        // otherwise.
        const int colourBytes = kind.mapEntrySize != 0 ? kind.mapEntrySize / 8 : kind.depth / 8;
        // 256 entries, so any 8-bit index falls in the map. True colour gets an empty map, whose
        // data adds nothing to the file.
        const StoredPicture colourMap = storedPicture(kind.mapEntrySize != 0 ? 256 : 0, colourBytes, false, seed++);
        for (bool runLength : {false, true}) {
            for (int descriptor : {0x00, 0x10, 0x20, 0x30}) {
                for (int width = 1; width <= 70; ++width) {
                    SCOPED_TRACE(std::string(kind.name) + (runLength ? ", run-length" : "") + ", descriptor "
                        + std::to_string(descriptor) + ", width " + std::to_string(width));
                    // A new seed for every picture, so every width and order gets its own pixels.
                    const StoredPicture stored = storedPicture(width * height, kind.depth / 8, runLength, seed++);
                    TgaFields fields = kind.mapEntrySize != 0 ? tgaColourMappedFields(width, height, 256, kind.mapEntrySize)
                                                              : TgaFields{tgaTrueColour, kind.depth, width, height};
                    fields.imageType += runLength ? tgaRunLength : 0;
                    fields.descriptor = descriptor;
                    // The map entries precede the pixel data.
                    const auto texture = decode(tgaFile(fields, join({colourMap.data, stored.data})));
                    ASSERT_NE(texture, nullptr);
                    ASSERT_EQ(texture->components, colourBytes);
                    Bytes expected(static_cast<std::size_t>(width) * height * colourBytes);
                    for (int fileRow = 0; fileRow < height; ++fileRow) {
                        // With 0x20 and height 3, stored row 0 becomes texture row 2; with 0x10
                        // and width 5, stored column 0 becomes column 4.
                        const int row = (descriptor & 0x20) != 0 ? height - 1 - fileRow : fileRow;
                        for (int fileColumn = 0; fileColumn < width; ++fileColumn) {
                            const int column = (descriptor & 0x10) != 0 ? width - 1 - fileColumn : fileColumn;
                            const std::size_t index = static_cast<std::size_t>(fileRow * width + fileColumn);
                            // A mapped pixel's one byte picks a map entry of colourBytes bytes.
                            const unsigned char* in = kind.mapEntrySize != 0
                                ? &colourMap.pixels[stored.pixels[index] * static_cast<std::size_t>(colourBytes)]
                                : &stored.pixels[index * colourBytes];
                            unsigned char* out = &expected[static_cast<std::size_t>(row * width + column) * colourBytes];
                            // Stored blue, green, red and alpha become red, green, blue and alpha.
                            out[0] = in[2];
                            out[1] = in[1];
                            out[2] = in[0];
                            if (colourBytes == 4) {
                                out[3] = in[3];
                            }
                        }
                    }
                    // Only the first width * height * colourBytes bytes of the texture are
                    // compared.
                    ASSERT_EQ(Bytes(texture->pixels, texture->pixels + expected.size()), expected);
                }
            }
        }
    }
}

TEST(TgaLoader, ThirtyTwoBitPixelsKeepTheirAlpha)
{
    // Type 2 is true colour, stored here as blue 10, green 20, red 30 and alpha 40.
    const auto texture = decode(tgaFile(TgaFields{2, 32, 1, 1}, {10, 20, 30, 40}));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->components, 4);
    EXPECT_EQ(texture->format, GL_RGBA);
    EXPECT_EQ(textureRow(*texture, 0), (Bytes {30, 20, 10, 40}));
}

TEST(TgaLoader, GreyscaleGivesThreeEqualComponents)
{
    // Type 3 is greyscale, and each 8-bit value fills all three components.
    const auto texture = decode(tgaFile(TgaFields{3, 8, 3, 1}, {0, 77, 255}));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->components, 3);
    EXPECT_EQ(textureRow(*texture, 0), (Bytes {0, 0, 0, 77, 77, 77, 255, 255, 255}));
}

TEST(TgaLoader, ColourMapOfThirtyTwoBitEntriesGivesAlphaAndTheIdIsSkipped)
{
    TgaFields f = tgaColourMappedFields(2, 1, 2, 32);
    // Five ID bytes follow the header and must be passed over before the map is read.
    f.idLength = 5;
    const Bytes id = {'g', 'l', 'i', 'n', 't'};
    const Bytes map = {/* entry 0 */ 1, 2, 3, 4, /* entry 1 */ 5, 6, 7, 8};
    // The indices are 1 then 0, so entry 1, stored as 5, 6, 7, 8, gives 7, 6, 5, 8.
    const auto texture = decode(tgaFile(f, join({id, map, {1, 0}})));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->components, 4);
    EXPECT_EQ(textureRow(*texture, 0), (Bytes {7, 6, 5, 8, 3, 2, 1, 4}));
}

// Grey and alpha bytes, as imaging programs write 16-bit greyscale; a texture holds no
// grey-and-alpha pair, so grey fills red, green and blue.
TEST(TgaLoader, SixteenBitGreyscaleIsGreyWithAlpha)
{
    struct Case {
        const char* name;
        int imageType;
        Bytes data;
    };
    // The pairs are (33, 200), (0, 255) and (255, 0). 0x02 is a raw packet of three; 0x80 is a run
    // of one, followed by 0x01, a raw packet of two.
    const Case cases[] = {
        {"uncompressed", 3, {33, 200, 0, 255, 255, 0}},
        {"raw packet", 11, {0x02, 33, 200, 0, 255, 255, 0}},
        {"run packet, then raw", 11, {0x80, 33, 200, 0x01, 0, 255, 255, 0}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto texture = decode(tgaFile(TgaFields{test.imageType, 16, 3, 1}, test.data));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->components, 4);
        EXPECT_EQ(textureRow(*texture, 0), (Bytes {33, 33, 33, 200, 0, 0, 0, 255, 255, 255, 255, 0}));
    }
}

// The header's first colour-map entry is the index of the first stored entry: index i shows
// entry i - first, and indices outside the map are opaque black.
TEST(TgaLoader, ColourMapStartsAtItsFirstEntryIndex)
{
    // Entries are stored blue, green, red, so red is 0, 0, 255.
    const Bytes red = {0, 0, 255};
    const Bytes green = {0, 255, 0};
    const Bytes blue = {255, 0, 0};
    struct Case {
        const char* name;
        int first;
        Bytes pixels;
        Bytes expected;
    };
    // With first 1, index 1 is red, 4 is past the three entries and 0 is below the first. With
    // first 254, 254 and 255 show red and green, blue would need 256, and 0 and 1 come before the
    // first.
    const Case cases[] = {
        {"first 0", 0, {0, 1, 2, 3}, {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0}},
        {"first 1", 1, {1, 2, 3, 0}, {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0}},
        {"first 1, index past the map", 1, {4, 3, 2, 1}, {0, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0, 0}},
        {"first 254: the third entry has no index", 254, {254, 255, 0, 1}, {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0}},
        {"first past every index", 300, {0, 44, 255, 1}, Bytes(12, 0)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Bytes file = tgaFile(tgaColourMappedFields(4, 1, 3, 24), join({red, green, blue, test.pixels}));
        // Header bytes 3 and 4 are set to the low and high byte of first; 300 needs both.
        file[3] = lowByte(test.first);
        file[4] = highByte(test.first);
        const auto texture = decode(file);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(textureRow(*texture, 0), test.expected);
    }
}

// Blue in bits 0-4, green 5-9, red 10-14: each widened to the nearest step, round(v * 255 / 31)
// (4 gives 32.9, so 33); bit 15 is no colour.
TEST(TgaLoader, FiveBitChannelsAreWidenedToEightBits)
{
    // The middle value has red 1, green 2 and blue 4, which give 8.2, 16.45 and 32.9 and round to
    // 8, 16 and 33, listed as red, green, blue. 0x7FFF is 31 in each channel, so 255; 0x8000 sets
    // only bit 15, so it is black.
    const Bytes stored = littleEndian16({0x7FFF, (1 << 10) | (2 << 5) | 4, 0x8000});
    const Bytes expected = {255, 255, 255, 8, 16, 33, 0, 0, 0};
    struct Case {
        const char* name;
        TgaFields fields;
        Bytes rest;
    };
    const TgaFields mapped15 = tgaColourMappedFields(3, 1, 3, 15);
    const TgaFields mapped16 = tgaColourMappedFields(3, 1, 3, 16);
    const Case cases[] = {
        {"15-bit colour map", mapped15, join({stored, {0, 1, 2}})},
        {"16-bit colour map", mapped16, join({stored, {0, 1, 2}})},
        {"15-bit pixels", TgaFields{2, 15, 3, 1}, stored},
        {"16-bit pixels", TgaFields{2, 16, 3, 1}, stored},
        {"16-bit pixels, run-length", TgaFields{10, 16, 3, 1}, join({{0x02}, stored})},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto texture = decode(tgaFile(test.fields, test.rest));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->components, 3);
        EXPECT_EQ(textureRow(*texture, 0), expected);
    }
}

TEST(TgaLoader, EntriesPastTheTwoHundredFiftySixthAreSkippedWithTheWholeMap)
{
    // 300 entries make a 900-byte map; the pixels after it are found only if every entry is passed
    // over.
    const TgaFields f = tgaColourMappedFields(2, 1, 300, 24);
    Bytes map;
    for (int k = 0; k < 300; ++k) {
        map.insert(map.end(), {lowByte(k), highByte(k), 7}); // blue k low, green k high, red 7
    }
    // Index 255 shows entry 255 (blue 255, green 0, red 7), and index 0 shows entry 0.
    const auto texture = decode(tgaFile(f, join({map, {255, 0}})));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(textureRow(*texture, 0), (Bytes {7, 0, 255, 7, 0, 0}));
}

TEST(TgaLoader, PaletteSlotsNothingFillsAreOpaqueBlack)
{
    const TgaFields shortMap = tgaColourMappedFields(2, 1, 2, 32);
    // Two entries of 9s. Index 1 shows the second entry; index 5 has no entry and gives 0, 0, 0,
    // 255.
    const auto mapped = decode(tgaFile(shortMap, {9, 9, 9, 9, 9, 9, 9, 9, /* pixels */ 1, 5}));
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(textureRow(*mapped, 0), (Bytes {9, 9, 9, 9, 0, 0, 0, 255}));

    // An 8-bit image that is not colour-mapped has the grey ramp only when no map is described.
    TgaFields described{2, 8, 1, 1};
    described.colourMapEntrySize = 24;
    // With type 2 but a map entry size set, the value 200 gives black.
    const auto unmapped = decode(tgaFile(described, {200}));
    ASSERT_NE(unmapped, nullptr);
    EXPECT_EQ(textureRow(*unmapped, 0), (Bytes {0, 0, 0}));
    // With no map fields, 200 reads as grey 200.
    const auto ramp = decode(tgaFile(TgaFields{2, 8, 1, 1}, {200}));
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(textureRow(*ramp, 0), (Bytes {200, 200, 200}));
}

TEST(TgaLoader, RunPacketFillsBothRowsAndSurplusRepeatsAreIgnored)
{
    // 0x85 is a run of six, exactly 3 by 2 pixels; 0x87 asks for eight, two more than fit.
    for (unsigned char packet : {0x85, 0x87}) {
        SCOPED_TRACE(packet);
        // The one stored pixel 3, 2, 1 is texel a.
        const auto texture = decode(tgaFile(TgaFields{10, 24, 3, 2}, {packet, 3, 2, 1}));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(textureRow(*texture, 0), repeat(a, 3));
        EXPECT_EQ(textureRow(*texture, 1), repeat(a, 3));
    }
}

TEST(TgaLoader, RawPacketsEndAtARowEndOrRunOnIntoTheNextRow)
{
    // Two raw packets of three: A, B, C fill the first row and D, A, B the second.
    const Bytes endsAtRowEnd = {/* raw 3 */ 0x02, 3, 2, 1, 6, 5, 4, 9, 8, 7, /* raw 3 */ 0x02, 12, 11, 10, 3, 2,
        1, 6, 5, 4};
    const auto first = decode(tgaFile(TgaFields{10, 24, 3, 2}, endsAtRowEnd));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(textureRow(*first, 0), join({a, b, c}));
    EXPECT_EQ(textureRow(*first, 1), join({d, a, b}));

    // A raw packet of four gives A, B, C and then D on the next row; the run of two fills the rest
    // with B.
    const Bytes runsOn = {/* raw 4 */ 0x03, 3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10, /* run of 2 */ 0x81, 6, 5, 4};
    const auto second = decode(tgaFile(TgaFields{10, 24, 3, 2}, runsOn));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(textureRow(*second, 0), join({a, b, c}));
    EXPECT_EQ(textureRow(*second, 1), join({d, b, b}));
}

TEST(TgaLoader, DataEndingOneByteShortOfTheLastPixelIsRefused)
{
    for (int depth : {8, 15, 16, 24, 32}) {
        // 15 bits round up to 2 bytes, like 16; 24 bits take 3.
        const int valueBytes = (depth + 7) / 8;
        const Bytes pixels(static_cast<std::size_t>(4 * valueBytes), 0x21);
        for (bool runLength : {false, true}) {
            SCOPED_TRACE(std::to_string(depth) + (runLength ? " bits, run-length" : " bits"));
            // An 8-bit depth is read as greyscale, type 3 or 11; other depths as true colour, type
            // 2 or 10.
            const int imageType = depth == 8 ? (runLength ? 11 : 3) : (runLength ? 10 : 2);
            // 2 by 2 pixels; the run-length data is one raw packet, 0x03, holding all four.
            Bytes whole = tgaFile(TgaFields{imageType, depth, 2, 2}, runLength ? join({{0x03}, pixels}) : pixels);
            EXPECT_NE(decode(whole), nullptr);
            // The last pixel's final byte goes, leaving that pixel one byte short.
            whole.pop_back();
            EXPECT_EQ(decode(whole), nullptr);
        }
    }
}

TEST(TgaLoader, FilesEndingInsideTheHeaderIdOrColourMapAreRefused)
{
    // Header, a 5-byte ID, three 24-bit map entries, then 2x2 8-bit pixels: 36 bytes.
    TgaFields f = tgaColourMappedFields(2, 2, 3, 24);
    f.idLength = 5;
    const Bytes file = tgaFile(f, join({{'g', 'l', 'i', 'n', 't'}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 1}}));
    ASSERT_EQ(file.size(), 36u);
    // Each slice is the file's first n bytes and whether it must load; only the whole file does.
    expectSlicesLoad<TgaLoader>(file, {
        {"nothing", 0, false},
        {"first 17 bytes", 17, false},
        {"the header only", 18, false},
        {"inside the image ID", 20, false},
        {"header and image ID", 23, false},
        {"inside the colour map", 30, false},
        {"up to the pixels", 32, false},
        {"all but the last byte", 35, false},
        {"the whole file", 36, true},
    });
}

TEST(TgaLoader, UnsupportedHeadersAreRefused)
{
    struct Case {
        const char* name;
        TgaFields fields;
    };
    // Colour-mapped fields with a 16-bit pixel depth instead of 8.
    TgaFields mappedSixteenBitPixels = tgaColourMappedFields(1, 1, 1, 24);
    mappedSixteenBitPixels.pixelDepth = 16;
    const Case cases[] = {
        {"type 0 (no image data)", TgaFields{0, 24, 1, 1}},
        {"type 4", TgaFields{4, 24, 1, 1}},
        {"type 8", TgaFields{8, 24, 1, 1}},
        {"type 12", TgaFields{12, 24, 1, 1}},
        {"type 32", TgaFields{32, 24, 1, 1}},
        {"depth 1", TgaFields{3, 1, 1, 1}},
        {"depth 4", TgaFields{3, 4, 1, 1}},
        {"colour-mapped 16-bit pixels", mappedSixteenBitPixels},
        {"colour map of 8-bit entries", tgaColourMappedFields(1, 1, 1, 8)},
        {"width 0", TgaFields{2, 24, 0, 1}},
        {"height 0", TgaFields{2, 24, 1, 0}},
        {"width 16385", TgaFields{3, 8, 16385, 1}},
    };
    // Plenty of pixel data, so only the header can be the reason.
    const Bytes data(16385 * 4, 0x40);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(decode(tgaFile(test.fields, data)), nullptr);
    }
    // 16384 wide loads while 16385 is refused, so the limit includes 16384 itself.
    const auto widest = decode(tgaFile(TgaFields{3, 8, 16384, 1}, data));
    ASSERT_NE(widest, nullptr);
    EXPECT_EQ(widest->width, 16384);
}
