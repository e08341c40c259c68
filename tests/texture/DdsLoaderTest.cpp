// DdsLoader on small files built byte by byte: the compressed header arithmetic, every
// uncompressed layout, and the files it must refuse. Uncompressed pictures are compared with
// reference decoders in test_dds_reference.py; S3TC blocks are decoded by OpenGL in
// CompressedTextureTest.
#include "DdsFile.h"
#include "LoaderTestBytes.h"

#include "CompressedTexture.h"
#include "DdsLoader.h"
#include "Texture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr auto decode = loadBytes<DdsLoader>;

// Byte i is i * 7 + 1, so every offset holds a distinct value and shifted or dropped bytes show.
Bytes counting(std::size_t count)
{
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<unsigned char>(i * 7 + 1);
    }
    return bytes;
}

} // namespace

TEST(DdsLoader, CompressedHeaderGivesFormatBufferSizeAndLevels)
{
    struct Case {
        const char* name;
        const char* fourCc;
        bool alphaFlag;
        std::uint32_t width, height, linearSize, mipmapCount;
        std::size_t bytesInFile;
        int format, components, dataSize, levels;
    };
    // For DXT1 64x64 with a count of 7 the chain needs 2048 + 512 + 128 + 32 + 8 + 8 + 8 = 2744
    // bytes, yet the buffer takes all 4096 bytes held. A count of 20 stops at 7 levels, where 64
    // reaches 1 (5488 bytes). A forged linear size is capped by the file's 40 bytes, yet never
    // falls below the top level's 32.
    const Case cases[] = {
        {"DXT1 chain of 7 from the linear size", "DXT1", false, 64, 64, 2048, 7, 4096, 0x83F0, 3, 4096, 7},
        {"DXT1 with the alpha-pixels flag", "DXT1", true, 64, 64, 2048, 7, 4096, 0x83F1, 3, 4096, 7},
        {"DXT5 without linear size or count", "DXT5", false, 64, 64, 0, 0, 4096, 0x83F3, 4, 4096, 1},
        {"DXT3 with a count of 1", "DXT3", false, 64, 64, 4096, 1, 4096, 0x83F2, 4, 4096, 1},
        {"DXT1 3x5: 1 x 2 blocks", "DXT1", false, 3, 5, 0, 0, 16, 0x83F0, 3, 16, 1},
        {"4x4 DXT1 chain larger than the estimate", "DXT1", false, 4, 4, 0, 3, 24, 0x83F0, 3, 24, 3},
        {"count past the 1x1 level", "DXT5", false, 64, 64, 4096, 20, 5488, 0x83F3, 4, 5488, 7},
        {"forged linear size, bounded by the file", "DXT1", false, 8, 8, 0x7FFFFFFF, 0, 40, 0x83F0, 3, 40, 1},
        {"forged linear size, short file", "DXT1", false, 8, 8, 0x7FFFFFFF, 0, 8, 0x83F0, 3, 32, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        dds::Fields fields = dds::compressed(test.fourCc, test.width, test.height);
        if (test.alphaFlag) {
            fields.pixelFlags |= dds::alphaPixels;
        }
        fields.pitchOrLinearSize = test.linearSize;
        fields.mipmapCount = test.mipmapCount;
        const auto texture = decode(dds::file(fields, counting(test.bytesInFile)));
        ASSERT_NE(texture, nullptr);
        ASSERT_TRUE(texture->compressed);
        const auto& compressed = static_cast<const CompressedTexture&>(*texture);
        EXPECT_EQ(compressed.format, test.format);
        EXPECT_EQ(compressed.components, test.components);
        EXPECT_EQ(compressed.dataSize, test.dataSize);
        EXPECT_EQ(compressed.levels, test.levels);
        EXPECT_EQ(compressed.width, static_cast<int>(test.width));
        EXPECT_EQ(compressed.height, static_cast<int>(test.height));
    }
}

TEST(DdsLoader, BlocksAreCopiedAsStoredAndWhatTheFileLacksIsZero)
{
    dds::Fields fields = dds::compressed("DXT1", 8, 8);
    // 8x8 has exactly four levels (8, 4, 2 and 1), so the buffer is 56 bytes; the file holds 40,
    // and the last 16 must read as zero.
    fields.mipmapCount = 4; // 32 + 8 + 8 + 8 bytes
    const Bytes held = counting(40);
    const auto texture = decode(dds::file(fields, held));
    ASSERT_NE(texture, nullptr);
    const auto& compressed = static_cast<const CompressedTexture&>(*texture);
    ASSERT_EQ(compressed.dataSize, 56);
    EXPECT_EQ(Bytes(compressed.pixels, compressed.pixels + 40), held);
    EXPECT_EQ(Bytes(compressed.pixels + 40, compressed.pixels + 56), Bytes(16, 0));
}

TEST(DdsLoader, FourCcFlagWinsOverTheUncompressedFields)
{
    dds::Fields fields = dds::compressed("DXT5", 4, 4);
    // Bit count and masks are set as well, yet the FourCC flag still decides the format.
    fields.bitCount = 16;
    fields.masks[0] = 0xFF;
    const auto texture = decode(dds::file(fields, counting(16)));
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->compressed);
    EXPECT_EQ(texture->format, 0x83F3);
}

TEST(DdsLoader, FilesOfOtherKindsOrSizesAreRefused)
{
    const Bytes blocks = counting(64);
    struct Case {
        const char* name;
        Bytes file;
    };
    Bytes lowerCaseMagic = dds::file(dds::compressed("DXT1", 4, 4), blocks);
    lowerCaseMagic[0] = 'd';
    lowerCaseMagic[1] = 'd';
    lowerCaseMagic[2] = 's';
    dds::Fields negativeHeight = dds::compressed("DXT1", 4, 4);
    // 0xFFFFFFFC is -4 when read as a signed 32-bit height.
    negativeHeight.height = 0xFFFFFFFC;
    const Case cases[] = {
        {"DXT2", dds::file(dds::compressed("DXT2", 4, 4), blocks)},
        {"DXT4", dds::file(dds::compressed("DXT4", 4, 4), blocks)},
        {"unknown FourCC", dds::file(dds::compressed("ATI3", 4, 4), blocks)},
        {"magic in lower case", lowerCaseMagic},
        {"width 0", dds::file(dds::compressed("DXT1", 0, 4), blocks)},
        {"width 16385", dds::file(dds::compressed("DXT1", 16385, 4), blocks)},
        {"negative height", dds::file(negativeHeight, blocks)},
        {"12 bits per pixel", dds::file(dds::uncompressed(2, 2, dds::rgb, 12, 0xF00, 0xF0, 0xF, 0), blocks)},
        {"no bits per pixel", dds::file(dds::uncompressed(2, 2, dds::rgb, 0, 0xFF0000, 0xFF00, 0xFF, 0), blocks)},
        {"8 bits without any mask", dds::file(dds::uncompressed(2, 2, dds::rgb, 8, 0, 0, 0, 0), blocks)},
        {"16 bits without any mask", dds::file(dds::uncompressed(2, 2, dds::rgb, 16, 0, 0, 0, 0), blocks)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(decode(test.file), nullptr);
    }
}

TEST(DdsLoader, FilesWithoutDataAreRefusedAndShortDataIsBlack)
{
    // Files up to and including the header are refused; once any data byte is present the file
    // loads, with what it lacks left zero.
    const std::vector<Slice> slices = {
        {"nothing", 0, false},
        {"the magic only", 4, false},
        {"all but the last header byte", dds::dataOffset - 1, false},
        {"the header only", dds::dataOffset, false},
        {"one byte of data", dds::dataOffset + 1, true},
        {"all but the last byte", dds::dataOffset + 15, true},
    };
    const Bytes compressedFile = dds::file(dds::compressed("DXT1", 4, 8), counting(16));
    const Bytes uncompressedFile =
        dds::file(dds::uncompressed(2, 2, dds::rgb, 32, 0xFF0000, 0xFF00, 0xFF, 0), counting(16));

    {
        SCOPED_TRACE("DXT1");
        expectSlicesLoad<DdsLoader>(compressedFile, slices, [&](const Texture& texture, std::size_t length) {
            const int size = static_cast<const CompressedTexture&>(texture).dataSize;
            // The expected buffer is the held data, zero-padded to the buffer size the loader
            // chose.
            Bytes expected(compressedFile.begin() + dds::dataOffset, compressedFile.begin() + static_cast<long>(length));
            expected.resize(static_cast<std::size_t>(size), 0);
            EXPECT_EQ(Bytes(texture.pixels, texture.pixels + size), expected);
        });
    }
    {
        SCOPED_TRACE("32-bit");
        expectSlicesLoad<DdsLoader>(uncompressedFile, slices, [&](const Texture& texture, std::size_t length) {
            const Bytes held(uncompressedFile.begin() + dds::dataOffset, uncompressedFile.begin() + static_cast<long>(length));
            // Fewer than 4 held bytes contain no whole 32-bit pixel, so both 2x2 rows (6 RGB bytes
            // each) are black.
            if (held.size() < 4) {
                EXPECT_EQ(textureRow(texture, 0), Bytes(6, 0));
                EXPECT_EQ(textureRow(texture, 1), Bytes(6, 0));
            } else {
                // Only whole pixels are decoded: the last one lacks a byte and stays black.
                EXPECT_EQ(textureRow(texture, 1), (Bytes {held[10], held[9], held[8], 0, 0, 0}));
            }
        });
    }
}

TEST(DdsLoader, TwentyFourBitRowsArePaddedToFourBytesUnlessAPitchIsGiven)
{
    // Three 24-bit pixels make a 9-byte row, padded to 12 bytes by default.
    const Bytes padded = {3, 2, 1, 6, 5, 4, 9, 8, 7, /* padding */ 0, 0, 0, 13, 12, 11, 16, 15, 14, 19, 18, 17, 0, 0, 0};
    const auto texture = decode(dds::file(dds::uncompressed(3, 2, dds::rgb, 24, 0xFF0000, 0xFF00, 0xFF, 0), padded));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->components, 3);
    EXPECT_EQ(textureRow(*texture, 0), (Bytes {1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(textureRow(*texture, 1), (Bytes {11, 12, 13, 14, 15, 16, 17, 18, 19}));

    dds::Fields withPitch = dds::uncompressed(3, 2, dds::rgb, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    withPitch.flags |= dds::flagPitch;
    // With the pitch flag, rows are read 9 bytes apart, so the same pixels decode without the
    // padding.
    withPitch.pitchOrLinearSize = 9;
    const Bytes unpadded = {3, 2, 1, 6, 5, 4, 9, 8, 7, 13, 12, 11, 16, 15, 14, 19, 18, 17};
    const auto tight = decode(dds::file(withPitch, unpadded));
    ASSERT_NE(tight, nullptr);
    EXPECT_EQ(textureRow(*tight, 1), (Bytes {11, 12, 13, 14, 15, 16, 17, 18, 19}));
}

TEST(DdsLoader, UncompressedLayoutsDecodeThroughTheirMasks)
{
    struct Case {
        const char* name;
        dds::Fields fields;
        Bytes pixel;
        int components;
        Bytes expected;
    };
    // Each field of value v in a mask whose largest value is m maps to v * 255 / m rounded down.
    // For example, 3-3-2 0xE3 gives red 7 and blue 3, both 255; 5-6-5 0x0841 gives 1, 2 and 1,
    // each 8; 4-4-4-4 0x1F85 gives alpha 1 as 17, green 8 as 136 and blue 5 as 85; 512 in a 10-bit
    // mask gives 127.
    const Case cases[] = {
        {"32-bit with alpha", dds::uncompressed(1, 1, dds::rgb | dds::alphaPixels, 32, 0xFF0000, 0xFF00, 0xFF,
             0xFF000000), {10, 20, 30, 40}, 4, {30, 20, 10, 40}},
        {"32-bit without alpha: blue, green, red, unused", dds::uncompressed(1, 1, dds::rgb, 32, 0xFF0000, 0xFF00,
             0xFF, 0), {10, 20, 30, 40}, 3, {30, 20, 10}},
        {"32-bit without masks", dds::uncompressed(1, 1, dds::alphaPixels, 32, 0, 0, 0, 0), {10, 20, 30, 40}, 4,
            {30, 20, 10, 40}},
        {"8-bit red", dds::uncompressed(1, 1, dds::rgb, 8, 0xFF, 0, 0, 0), {200}, 3, {200, 0, 0}},
        {"8-bit green", dds::uncompressed(1, 1, dds::rgb, 8, 0, 0xFF, 0, 0), {200}, 3, {0, 200, 0}},
        {"8-bit blue", dds::uncompressed(1, 1, dds::rgb, 8, 0, 0, 0xFF, 0), {200}, 3, {0, 0, 200}},
        {"8-bit luminance", dds::uncompressed(1, 1, dds::luminance, 8, 0xFF, 0, 0, 0), {200}, 3, {200, 200, 200}},
        {"8-bit alpha", dds::uncompressed(1, 1, dds::alphaOnly, 8, 0, 0, 0, 0xFF), {200}, 1, {200}},
        {"8-bit alpha with the alpha-pixels flag", dds::uncompressed(1, 1, dds::alphaPixels, 8, 0, 0, 0, 0xFF),
            {200}, 1, {200}},
        {"8-bit 3-3-2", dds::uncompressed(1, 1, dds::rgb, 8, 0xE0, 0x1C, 0x03, 0), {0xE3}, 3, {255, 0, 255}},
        {"5-6-5 white", dds::uncompressed(1, 1, dds::rgb, 16, 0xF800, 0x07E0, 0x001F, 0), littleEndian16({0xFFFF}),
            3, {255, 255, 255}},
        {"5-6-5 lowest steps", dds::uncompressed(1, 1, dds::rgb, 16, 0xF800, 0x07E0, 0x001F, 0),
            littleEndian16({0x0841}), 3, {8, 8, 8}},
        {"1-5-5-5 with alpha", dds::uncompressed(1, 1, dds::rgb | dds::alphaPixels, 16, 0x7C00, 0x03E0, 0x001F,
             0x8000), littleEndian16({0x8000 | (31 << 10) | 1}), 4, {255, 0, 8, 255}},
        {"4-4-4-4", dds::uncompressed(1, 1, dds::rgb | dds::alphaPixels, 16, 0x0F00, 0x00F0, 0x000F, 0xF000),
            littleEndian16({0x1F85}), 4, {255, 136, 85, 17}},
        {"10-bit red mask", dds::uncompressed(1, 1, dds::rgb, 16, 0x03FF, 0xFC00, 0, 0), littleEndian16({512}), 3,
            {127, 0, 0}},
        {"16-bit luminance", dds::uncompressed(1, 1, dds::luminance, 16, 0xFFFF, 0, 0, 0),
            littleEndian16({0x8000}), 3, {127, 127, 127}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto texture = decode(dds::file(test.fields, test.pixel));
        ASSERT_NE(texture, nullptr);
        EXPECT_FALSE(texture->compressed);
        EXPECT_EQ(texture->levels, 1);
        EXPECT_EQ(texture->components, test.components);
        EXPECT_EQ(textureRow(*texture, 0), test.expected);
    }
}

TEST(DdsLoader, OnlyTheFirstSliceOfAVolumeIsRead)
{
    dds::Fields fields = dds::uncompressed(4, 2, dds::alphaOnly, 8, 0, 0, 0, 0xFF);
    fields.flags |= dds::flagDepth;
    fields.depth = 3;
    // Three 4x2 slices of 8 bytes each, 24 bytes in all; only the first 8 bytes, read as two rows
    // of 4, make up the image, and the height stays 2.
    const Bytes slices = counting(4 * 2 * 3);
    const auto texture = decode(dds::file(fields, slices));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->height, 2);
    EXPECT_EQ(textureRow(*texture, 0), Bytes(slices.begin(), slices.begin() + 4));
    EXPECT_EQ(textureRow(*texture, 1), Bytes(slices.begin() + 4, slices.begin() + 8));
}
