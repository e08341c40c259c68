// BmpLoader on small bitmaps built byte by byte: every depth, both run-length codings, the
// row order, and the files it must refuse.
#include "BmpFile.h"
#include "LoaderTestBytes.h"

#include "BmpLoader.h"
#include "LoadFailure.h"
#include "Texture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace glintvale;
using namespace imagefiles;

namespace {

// Loads a whole in-memory file with BmpLoader; as these tests use it, a refused file gives null
// and lastLoadFailure() then holds the reason.
constexpr auto decode = loadBytes<BmpLoader>;

// Red, green, blue of countingPalette's entry i.
Bytes entry(int i)
{
    // Each channel is cast to a byte, so values wrap: entry(255) is red 255, green 99 (355 - 256)
    // and blue 201 (-55 + 256).
    return {static_cast<unsigned char>(i), static_cast<unsigned char>(100 + i), static_cast<unsigned char>(200 - i)};
}

// Expected where an index lies past the palette and where a run-length stream never writes a
// pixel.
const Bytes black = {0, 0, 0};

// Both run-length helpers pass the full palette for the depth, so every index a stream uses is
// inside it; the fourth header field is the compression.
std::unique_ptr<Texture> decodeRle8(int width, int height, const Bytes& stream)
{
    return decode(bmpFile(BmpHeaderFields{width, height, 8, bmpRle8}, countingPalette(256), stream));
}

std::unique_ptr<Texture> decodeRle4(int width, int height, const Bytes& stream)
{
    return decode(bmpFile(BmpHeaderFields{width, height, 4, bmpRle4}, countingPalette(16), stream));
}

} // namespace

TEST(BmpLoader, TwentyFourBitRowsArePaddedAndTheFirstFileRowIsRowZero)
{
    // Three 24-bit pixels are 9 bytes, padded to 12 so the row is a multiple of 4; the 0xEE bytes
    // must never show up in the result.
    const Bytes pixels = {
        /* file row 0 */ 1, 2, 3, 4, 5, 6, 7, 8, 9, /* padding */ 0xEE, 0xEE, 0xEE,
        /* file row 1 */ 11, 12, 13, 14, 15, 16, 17, 18, 19, /* padding */ 0xEE, 0xEE, 0xEE,
    };
    const auto texture = decode(bmpFile(BmpHeaderFields{3, 2, 24}, {}, pixels));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 3);
    EXPECT_EQ(texture->height, 2);
    EXPECT_EQ(texture->components, 3);
    EXPECT_EQ(texture->format, GL_RGB);
    // File bytes are blue, green, red, so 1, 2, 3 comes out as 3, 2, 1; with a positive height the
    // first stored row is texture row 0.
    EXPECT_EQ(textureRow(*texture, 0), (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7}));
    EXPECT_EQ(textureRow(*texture, 1), (Bytes{13, 12, 11, 16, 15, 14, 19, 18, 17}));
}

TEST(BmpLoader, ThirtyTwoBitKeepsTheFourthByteAsAlpha)
{
    // Eight bytes for two pixels are already a multiple of 4, so there is no padding.
    const auto texture = decode(bmpFile(BmpHeaderFields{2, 1, 32}, {}, {1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->components, 4);
    EXPECT_EQ(texture->format, GL_RGBA);
    EXPECT_EQ(textureRow(*texture, 0), (Bytes{3, 2, 1, 4, 7, 6, 5, 8}));
}

TEST(BmpLoader, OneBitUsesItsPaletteNotBlackAndWhite)
{
    // Width 9: two bytes of bits and two of padding per row.
    const auto texture = decode(bmpFile(BmpHeaderFields{9, 1, 1}, countingPalette(2), {0b10100000, 0b10000000, 0xFF, 0xFF}));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(textureRow(*texture, 0),
        join({entry(1), entry(0), entry(1), entry(0), entry(0), entry(0), entry(0), entry(0), entry(1)}));
}

TEST(BmpLoader, TwoBitIsDecodedHighestBitsFirst)
{
    // Width 5: indices 0 1 2 3 | 2, then three bytes of padding.
    const auto texture = decode(bmpFile(BmpHeaderFields{5, 1, 2}, countingPalette(4), {0b00011011, 0b10000000, 0, 0}));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(textureRow(*texture, 0), join({entry(0), entry(1), entry(2), entry(3), entry(2)}));
}

TEST(BmpLoader, FourBitOddWidthIgnoresTheLastLowNibble)
{
    // 0x12 and 0x3F give indices 1, 2, 3; the F nibble lies past the width and the 0xEE bytes are
    // row padding.
    const auto texture = decode(bmpFile(BmpHeaderFields{3, 1, 4}, countingPalette(16), {0x12, 0x3F, 0xEE, 0xEE}));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(textureRow(*texture, 0), join({entry(1), entry(2), entry(3)}));
}

TEST(BmpLoader, EightBitIndexesTheWholePalette)
{
    // Index 255 reaches the last of 256 entries; the fourth byte pads the 3-byte row.
    const auto texture = decode(bmpFile(BmpHeaderFields{3, 1, 8}, countingPalette(256), {0, 255, 7, 0xEE}));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(textureRow(*texture, 0), join({entry(0), entry(255), entry(7)}));
}

TEST(BmpLoader, ShortPaletteFromColoursUsedGivesBlackPastItsEnd)
{
    BmpHeaderFields f{2, 1, 8};
    // The palette has just two entries: pixel bytes 1 and 2 are indices, so index 2 lies past its
    // end, and the two zeros are padding.
    f.coloursUsed = 2;
    const auto texture = decode(bmpFile(f, countingPalette(2), {1, 2, 0, 0}));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(textureRow(*texture, 0), join({entry(1), black}));
}

TEST(BmpLoader, NegativeHeightIsTopDownSoRowZeroStaysTheBottom)
{
    const Bytes pixels = {/* top */ 1, 2, 3, 0, /* bottom */ 4, 5, 6, 0};
    // Top-down storage puts the first stored row at the top, texture row 1 here, and the height
    // reads back as its magnitude.
    const auto texture = decode(bmpFile(BmpHeaderFields{1, -2, 24}, {}, pixels));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->height, 2);
    EXPECT_EQ(textureRow(*texture, 0), (Bytes{6, 5, 4}));
    EXPECT_EQ(textureRow(*texture, 1), (Bytes{3, 2, 1}));
}

TEST(BmpLoader, LargestAcceptedWidthDecodes)
{
    // 16384 is the largest side the refusal test lets through; an 8-bit row of that width is a
    // multiple of 4 and needs no padding, and its last pixel starts at byte 3 × 16383.
    const auto texture = decode(bmpFile(BmpHeaderFields{16384, 1, 8}, countingPalette(256), Bytes(16384, 9)));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(textureRow(*texture, 0).size(), 16384u * 3);
    EXPECT_EQ(Bytes(texture->pixels + 3 * 16383, texture->pixels + 3 * 16384), entry(9));
}

TEST(BmpLoader, RefusesHeadersOutsideItsRules)
{
    struct Case {
        const char* what;
        BmpHeaderFields fields;
        const char* reason;
    };
    // Each case starts from a valid 1x1 24-bit header and changes only the fields it names, so the
    // reason checked comes from that change alone.
    auto with = [](auto change) {
        BmpHeaderFields f{1, 1, 24};
        change(f);
        return f;
    };
    // The height cases show the message gives the height's magnitude, -16385 as 16385 and
    // INT32_MIN as 2147483648, which is past the int32 range, while a negative width keeps its
    // sign.
    const Case cases[] = {
        {"8-byte header", with([](BmpHeaderFields& f) { f.infoHeaderSize = 8; }),
            "the BMP info header is 8 bytes, a size no BMP version has"},
        {"66-byte header", with([](BmpHeaderFields& f) { f.infoHeaderSize = 66; }),
            "the BMP info header is 66 bytes, a size no BMP version has"},
        {"125-byte header", with([](BmpHeaderFields& f) { f.infoHeaderSize = 125; }),
            "the BMP info header is 125 bytes, a size no BMP version has"},
        {"two planes", with([](BmpHeaderFields& f) { f.planes = 2; }),
            "the BMP has 2 planes and 1 is expected"},
        {"3 bits", with([](BmpHeaderFields& f) { f.bitsPerPixel = 3; }),
            "3 bits per pixel is not supported"},
        {"bit fields with 8 bits", with([](BmpHeaderFields& f) { f.compression = 3, f.bitsPerPixel = 8; }),
            "bit-field compression with 8 bits per pixel is not supported"},
        {"OS/2 2.x Huffman", with([](BmpHeaderFields& f) { f.compression = 3, f.infoHeaderSize = 64; }),
            "compression 3 of an OS/2 bitmap is not supported"},
        {"JPEG inside", with([](BmpHeaderFields& f) { f.compression = 4; }),
            "compression 4 (JPEG data inside the BMP) is not supported"},
        {"PNG inside", with([](BmpHeaderFields& f) { f.compression = 5; }),
            "compression 5 (PNG data inside the BMP) is not supported"},
        {"compression 7", with([](BmpHeaderFields& f) { f.compression = 7; }),
            "compression 7 is not supported"},
        {"RLE8 with 24 bits", with([](BmpHeaderFields& f) { f.compression = 1; }),
            "RLE8 compression with 24 bits per pixel is not supported"},
        {"RLE8 with 4 bits", with([](BmpHeaderFields& f) { f.compression = 1, f.bitsPerPixel = 4; }),
            "RLE8 compression with 4 bits per pixel is not supported"},
        {"RLE4 with 8 bits", with([](BmpHeaderFields& f) { f.compression = 2, f.bitsPerPixel = 8; }),
            "RLE4 compression with 8 bits per pixel is not supported"},
        {"RLE4 with 1 bit", with([](BmpHeaderFields& f) { f.compression = 2, f.bitsPerPixel = 1; }),
            "RLE4 compression with 1 bits per pixel is not supported"},
        {"zero width", with([](BmpHeaderFields& f) { f.width = 0; }),
            "the image is 0x1 and each side must be at least 1"},
        {"negative width", with([](BmpHeaderFields& f) { f.width = -4; }),
            "the image is -4x1 and each side must be at least 1"},
        {"width 16385", with([](BmpHeaderFields& f) { f.width = 16385; }),
            "the image is 16385x1 and the limit is 16384 per side"},
        {"zero height", with([](BmpHeaderFields& f) { f.height = 0; }),
            "the image is 1x0 and each side must be at least 1"},
        {"height 16385", with([](BmpHeaderFields& f) { f.height = 16385; }),
            "the image is 1x16385 and the limit is 16384 per side"},
        {"height -16385", with([](BmpHeaderFields& f) { f.height = -16385; }),
            "the image is 1x16385 and the limit is 16384 per side"},
        {"most negative height", with([](BmpHeaderFields& f) { f.height = INT32_MIN; }),
            "the image is 1x2147483648 and the limit is 16384 per side"},
    };
    // Enough pixel data and palette for any of the depths above.
    const Bytes plenty(4096, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets the same 256-entry palette and 4096 zero bytes, so the header alone must
        // cause each refusal.
        EXPECT_EQ(decode(bmpFile(c.fields, countingPalette(256), plenty)), nullptr);
        EXPECT_STREQ(lastLoadFailure(), c.reason);
    }
    Bytes wrongSignature = bmpFile(BmpHeaderFields{1, 1, 24}, {}, {1, 2, 3, 0});
    // Byte 1 is the second signature byte, so the file now starts with "BA".
    wrongSignature[1] = 'A';
    EXPECT_EQ(decode(wrongSignature), nullptr) << "signature BA";
    EXPECT_STREQ(lastLoadFailure(), "not a BMP file: it does not start with \"BM\"");
}

TEST(BmpLoader, RefusesFilesCutShortAnywhere)
{
    // The paletted file is 14 bytes of file header, 40 of info header, 1024 of palette (256
    // entries of 4 bytes) and two 3-pixel rows padded to 4; the true-colour file is 54 + 4 = 58
    // bytes.
    const Bytes paletted = bmpFile(BmpHeaderFields{3, 2, 8}, countingPalette(256), {1, 2, 3, 0, 4, 5, 6, 0});
    const Bytes trueColour = bmpFile(BmpHeaderFields{1, 1, 24}, {}, {1, 2, 3, 0});
    // Each message counts from the start of the part the cut falls in: a cut at 40 leaves 26 of
    // the info header's 40 bytes, and cutting the paletted file 3 bytes short leaves 5 of its 8
    // pixel bytes. The last row's padding is required too.
    expectCutsRefused<BmpLoader>({
        {"empty", trueColour, 0, "the BMP file header ends at byte 0 of 14"},
        {"file header only", trueColour, 14, "the BMP info header's size field ends at byte 0 of 4"},
        {"inside the info header", trueColour, 40, "the BMP info header ends at byte 26 of 40"},
        {"one byte short of the info header", trueColour, 53, "the BMP info header ends at byte 39 of 40"},
        {"headers only", trueColour, 54, "the BMP file holds no pixel data"},
        {"inside the palette", paletted, 54 + 1023, "the BMP palette ends at byte 1023 of 1024"},
        {"palette without pixels", paletted, 54 + 1024, "the BMP file holds no pixel data"},
        {"inside the last row", paletted, paletted.size() - 3, "the BMP pixel data ends at byte 5 of 8"},
        {"inside the last row's padding", paletted, paletted.size() - 1, "the BMP pixel data ends at byte 7 of 8"},
        {"inside the only row's padding", trueColour, trueColour.size() - 1, "the BMP pixel data ends at byte 3 of 4"},
    });
    // The uncut files load, so each refusal above comes from the cut alone.
    EXPECT_NE(decode(paletted), nullptr);
    EXPECT_NE(decode(trueColour), nullptr);
    // The size needed comes from the header dimensions, 16384 × 16384 × 4 = 1073741824 bytes,
    // against only 4 bytes present.
    EXPECT_EQ(decode(bmpFile(BmpHeaderFields{16384, 16384, 32}, {}, {1, 2, 3, 4})), nullptr) << "1 GiB header, 4 bytes of data";
    EXPECT_STREQ(lastLoadFailure(), "the BMP pixel data ends at byte 4 of 1073741824");
}

TEST(BmpLoader, PixelDataOffsetPastTheEndFailsWithTheNumbers)
{
    Bytes file = bmpFile(BmpHeaderFields{1, 1, 24}, {}, {1, 2, 3, 0});
    // Bytes 10 and 11 are the low half of the little-endian pixel data offset, now 0xFFFF = 65535.
    file[10] = 0xFF;
    file[11] = 0xFF;
    EXPECT_EQ(decode(file), nullptr);
    EXPECT_STREQ(lastLoadFailure(), "the BMP pixel data starts at byte 65535, past the end of the 58-byte file");
    // An offset equal to the file size, 58, does not start past the end, but it leaves no pixel
    // bytes.
    file[10] = 58;
    file[11] = 0;
    EXPECT_EQ(decode(file), nullptr);
    EXPECT_STREQ(lastLoadFailure(), "the BMP file holds no pixel data");
}

TEST(BmpLoader, RleEndOfBitmapAloneGivesABlackImage)
{
    // {0, 1} is end of bitmap; nothing is written, so every pixel stays black.
    const auto texture = decodeRle8(2, 2, {0, 1});
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(textureRow(*texture, 0), join({black, black}));
    EXPECT_EQ(textureRow(*texture, 1), join({black, black}));
}

TEST(BmpLoader, Rle8RunFollowedByBlack)
{
    // {3, 5} is a run of three index-5 pixels, {0, 0} ends the line and {0, 1} the bitmap; the
    // fourth pixel is never written.
    const auto texture = decodeRle8(4, 1, {3, 5, 0, 0, 0, 1});
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(textureRow(*texture, 0), join({entry(5), entry(5), entry(5), black}));
}

TEST(BmpLoader, Rle4RunsAlternateNibbles)
{
    // A run's colour byte holds two indices, and its pixels take the high nibble, then the low, in
    // turn.
    const auto texture = decodeRle4(5, 1, {5, 0x12, 0, 1});
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(textureRow(*texture, 0), join({entry(1), entry(2), entry(1), entry(2), entry(1)}));
}

TEST(BmpLoader, Rle4AbsoluteRunsReadTheirPadByteOnlyWhenTheByteCountIsOdd)
{
    // {0, n} starts an absolute run of n pixels given as their own nibbles; its n / 2 bytes,
    // rounded up, are padded to an even count, so 3 pixels take 2 bytes and 5 take 3 plus a pad.
    const Bytes stream = {
        /* 3 pixels in 2 bytes, no pad */ 0, 3, 0x12, 0x30,
        /* 5 pixels in 3 bytes, one pad */ 0, 5, 0x12, 0x34, 0x50, 0xEE,
        /* a run of 1 pixel of entry 9 */ 1, 0x90,
        /* end of bitmap */ 0, 1,
    };
    const auto texture = decodeRle4(9, 1, stream);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(textureRow(*texture, 0),
        join({entry(1), entry(2), entry(3), entry(1), entry(2), entry(3), entry(4), entry(5), entry(9)}));
}

TEST(BmpLoader, Rle8AbsoluteRunsArePaddedToEvenLength)
{
    // Three literal bytes are an odd count, so the 0xEE pad follows; four are even and have none.
    const Bytes stream = {0, 3, 7, 8, 9, /* pad */ 0xEE, 0, 4, 1, 2, 3, 4, 0, 1};
    const auto texture = decodeRle8(7, 1, stream);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(textureRow(*texture, 0), join({entry(7), entry(8), entry(9), entry(1), entry(2), entry(3), entry(4)}));
}

TEST(BmpLoader, RleDeltaWithinARowKeepsItsPixels)
{
    // {0, 2, 4, 0} is a delta of 4 right and 0 up: after one pixel at column 0 the run of two
    // starts at column 5, and columns 1-4 stay black.
    const auto texture = decodeRle8(7, 1, {1, 6, 0, 2, 4, 0, 2, 8, 0, 1});
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(textureRow(*texture, 0), join({entry(6), black, black, black, black, entry(8), entry(8)}));
}

TEST(BmpLoader, RleDeltaUpStoresTheRowInProgressAndKeepsTheColumn)
{
    // Row 0 gets two pixels; the delta moves from column 2 to column 3 and two rows on, so row 1
    // is skipped and the single pixel lands at column 3 of row 2. Texture row 0 is the first line
    // of the stream.
    const Bytes stream = {/* row 0 */ 2, 3, /* right 1, up 2 */ 0, 2, 1, 2, /* row 2 */ 1, 4, 0, 1};
    const auto texture = decodeRle8(4, 3, stream);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(textureRow(*texture, 0), join({entry(3), entry(3), black, black}));
    EXPECT_EQ(textureRow(*texture, 1), join({black, black, black, black}));
    EXPECT_EQ(textureRow(*texture, 2), join({black, black, black, entry(4)}));
}

TEST(BmpLoader, RleRowInProgressIsStoredAtEndOfBitmap)
{
    // {1, 2} leaves row 1 unfinished when {0, 1} arrives, and its one pixel must still appear.
    const auto texture = decodeRle8(2, 2, {2, 1, 0, 0, 1, 2, 0, 1});
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(textureRow(*texture, 0), join({entry(1), entry(1)}));
    EXPECT_EQ(textureRow(*texture, 1), join({entry(2), black}));
}

TEST(BmpLoader, RlePixelsPastTheWidthAreDropped)
{
    // Each row's surplus is dropped, not carried into the next row: 198 of the run of 200, three
    // of the absolute five, and in row 2 the whole run that starts 255 columns to the right.
    const Bytes stream = {
        /* row 0: run of 200 */ 200, 1, 0, 0,
        /* row 1: absolute run of 5 */ 0, 5, 2, 3, 4, 5, 6, 0xEE, 0, 0,
        /* row 2: delta right 255, then a run */ 0, 2, 255, 0, 3, 7, 0, 0,
        /* row 3 */ 1, 8, 0, 1,
    };
    const auto texture = decodeRle8(2, 4, stream);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(textureRow(*texture, 0), join({entry(1), entry(1)}));
    EXPECT_EQ(textureRow(*texture, 1), join({entry(2), entry(3)}));
    EXPECT_EQ(textureRow(*texture, 2), join({black, black}));
    EXPECT_EQ(textureRow(*texture, 3), join({entry(8), black}));
}

TEST(BmpLoader, RleDecodeEndsAtTheLastRow)
{
    // After the last row nothing more is read: surplus lines, a cut-off delta, no end marker.
    const Bytes lastRowThenSurplus = {1, 1, 0, 0, 1, 2, 0, 0, 1, 3, 0, 0, 0, 2, 0};
    // In a 1x1 image {0, 2, 0, 9} moves up 9 rows from the only row, and the 0xFF after it is
    // never read.
    const Bytes deltaPastTheLastRow = {1, 5, 0, 2, 0, 9, 0xFF};
    struct Case {
        const char* name;
        Bytes stream;
        Bytes row0;
    };
    // After {1, 1, 0, 0} the first stream's last row is complete, so the surplus lines and the
    // delta cut after two bytes are never looked at.
    const Case cases[] = {
        {"end of line at the last row", lastRowThenSurplus, entry(1)},
        {"delta past the last row", deltaPastTheLastRow, entry(5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto texture = decodeRle8(1, 1, c.stream);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(textureRow(*texture, 0), c.row0);
    }
    // With two rows the second row's pixel is written but neither an end of line nor an end of
    // bitmap follows, so the stream runs out too soon.
    EXPECT_EQ(decodeRle8(1, 2, {1, 1, 0, 0, 1, 2}), nullptr) << "rows still missing need the data";
}

TEST(BmpLoader, RleTopDownStoresTheFirstLineAtTheTop)
{
    // With a negative height the first stream line is the top, texture row 1, and the second line
    // is row 0.
    const auto texture = decodeRle8(1, -2, {1, 1, 0, 0, 1, 2, 0, 1});
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(textureRow(*texture, 1), entry(1));
    EXPECT_EQ(textureRow(*texture, 0), entry(2));
}

TEST(BmpLoader, RleStreamsCutShortFail)
{
    // Each stream stops before the end of bitmap of a 4x2 image, mostly inside a command: a run, a
    // run without its colour, a delta without its second byte, absolute runs short a pixel byte or
    // the pad after three, and an end of line followed by half a command.
    const Bytes cases[] = {
        {},
        {3, 5},
        {3},
        {0, 2, 1},
        {0, 5, 1, 2, 3, 4},
        {0, 3, 1, 2, 3},
        {0, 0, 0},
    };
    for (const Bytes& stream : cases) {
        EXPECT_EQ(decodeRle8(4, 2, stream), nullptr) << "stream of " << stream.size() << " bytes";
        // An empty stream is refused as holding no pixel data rather than as cut-short runs.
        EXPECT_STREQ(lastLoadFailure(), stream.empty() ? "the BMP file holds no pixel data"
                                                       : "the BMP run-length data ends before its end-of-bitmap marker");
    }
    // Five nibbles take three bytes, an odd count, so the pad byte must be there before the end of
    // bitmap can be read.
    EXPECT_EQ(decodeRle4(4, 2, {0, 5, 0x12, 0x34, 0x50}), nullptr) << "RLE4 run without its pad byte";
    EXPECT_STREQ(lastLoadFailure(), "the BMP run-length data ends before its end-of-bitmap marker");
}
