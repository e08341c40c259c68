// DdsLoader on small files built byte by byte: the compressed header arithmetic, every
// uncompressed layout, and the files it must refuse. Uncompressed pictures are compared with
// reference decoders in test_dds_reference.py; S3TC blocks are decoded by OpenGL in
// CompressedTextureTest.
#include "DdsFile.h"
#include "LoaderTestBytes.h"
#include "TestBytes.h"

#include "CompressedTexture.h"
#include "DdsLoader.h"
#include "LoadFailure.h"
#include "Texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace glintvale;
using namespace imagefiles;

namespace {

// Runs a byte buffer through DdsLoader; every test reads a null result as a refused file, and
// otherwise dereferences the result as a Texture.
constexpr auto decode = loadBytes<DdsLoader>;

// Packs each value as four little-endian bytes. The packed 32-bit pixels below are built with
// shifts, and this puts each bit field where the loader reads it.
Bytes bytes32(std::initializer_list<std::uint32_t> values)
{
    Bytes out;
    for (std::uint32_t value : values) {
        appendLittleEndian(out, value, 4);
    }
    return out;
}

Bytes floats32(std::initializer_list<float> values)
{
    Bytes out;
    for (float value : values) {
        // memcpy copies the float's bit pattern into an integer without breaking aliasing rules,
        // so NaN and infinity reach the file exactly as written.
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        appendLittleEndian(out, bits, 4);
    }
    return out;
}

} // namespace

// Each case expects the data size to be the sum of the levels the header names: 8 bytes per 4x4
// block for DXT1, 16 for DXT3 and DXT5. For 64x64 DXT1 with 7 levels that is 2048 + 512 + 128 + 32
// + 8 + 8 + 8 = 2744, so the 4096 bytes present and the linear size of 2048 change nothing. DXT5
// with a count of 20 stops at the 1x1 level: 4096 + 1024 + 256 + 64 + 16 + 16 + 16 = 5488.
TEST(DdsLoader, CompressedHeaderGivesFormatBufferSizeAndLevels)
{
    struct Case {
        const char* name;
        const char* fourCc;
        bool alphaFlag;
        std::uint32_t width, height, linearSize, mipmapCount;
        // How many data bytes follow the header; the fields after it are what the loaded
        // CompressedTexture must report.
        std::size_t bytesInFile;
        int format, components, dataSize, levels;
    };
    // A count of 0 reads as one level, and a partial block still costs a whole one, so 3x5 needs 1
    // x 2 blocks, 16 bytes. A forged linear size is ignored: 8x8 DXT1 is 2 x 2 blocks, 32 bytes,
    // whether the file holds 40 bytes or only 8.
    const Case cases[] = {
        {"DXT1 chain of 7: its levels alone, whatever the linear size", "DXT1", false, 64, 64, 2048, 7, 4096, 0x83F0,
            3, 2744, 7},
        {"DXT1 with the alpha-pixels flag", "DXT1", true, 64, 64, 2048, 7, 4096, 0x83F1, 3, 2744, 7},
        {"DXT5 without linear size or count", "DXT5", false, 64, 64, 0, 0, 4096, 0x83F3, 4, 4096, 1},
        {"DXT3 with a count of 1", "DXT3", false, 64, 64, 4096, 1, 4096, 0x83F2, 4, 4096, 1},
        {"DXT1 3x5: 1 x 2 blocks", "DXT1", false, 3, 5, 0, 0, 16, 0x83F0, 3, 16, 1},
        {"4x4 DXT1 chain of 3 without a linear size", "DXT1", false, 4, 4, 0, 3, 24, 0x83F0, 3, 24, 3},
        {"count past the 1x1 level", "DXT5", false, 64, 64, 4096, 20, 5488, 0x83F3, 4, 5488, 7},
        {"forged linear size, a file longer than the level", "DXT1", false, 8, 8, 0x7FFFFFFF, 0, 40, 0x83F0, 3, 32, 1},
        {"forged linear size, short file", "DXT1", false, 8, 8, 0x7FFFFFFF, 0, 8, 0x83F0, 3, 32, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ddsfile::Fields fields = ddsfile::compressed(test.fourCc, test.width, test.height);
        if (test.alphaFlag) {
            // OR keeps the flags compressed() already set. The alpha flag alone moves DXT1 to the
            // second format code in the table.
            fields.pixelFlags |= ddsfile::alphaPixels;
        }
        fields.pitchOrLinearSize = test.linearSize;
        fields.mipmapCount = test.mipmapCount;
        // counting(n) supplies the n bytes that follow the header.
        const auto texture = decode(ddsfile::file(fields, counting(test.bytesInFile)));
        ASSERT_NE(texture, nullptr);
        ASSERT_TRUE(texture->compressed);
        // The downcast rests on the compressed flag asserted just above; without that ASSERT a
        // plain Texture would be read as a CompressedTexture.
        const auto& compressed = static_cast<const CompressedTexture&>(*texture);
        EXPECT_EQ(compressed.format, test.format);
        EXPECT_EQ(compressed.components, test.components);
        EXPECT_EQ(compressed.dataSize, test.dataSize);
        EXPECT_EQ(compressed.levels, test.levels);
        // Width and height come back as the header gave them, not rounded up to whole blocks.
        EXPECT_EQ(compressed.width, static_cast<int>(test.width));
        EXPECT_EQ(compressed.height, static_cast<int>(test.height));
    }
}

// A top level the file cuts keeps its blocks and zero after them; a chain cut short keeps the
// levels the file holds whole, and no block of the level it cuts.
TEST(DdsLoader, BlocksAreCopiedAsStoredAndWhatTheFileLacksIsDropped)
{
    // held is how many data bytes the file carries after the header; levels and dataSize are what
    // the loader must keep from them.
    struct Case {
        const char* name;
        std::size_t held;
        int levels, dataSize;
    };
    // 8x8 DXT1 claiming 4 levels: 32 + 8 + 8 + 8 bytes.
    const Case cases[] = {
        {"cut inside the top level", 20, 1, 32},
        {"cut after the second level", 40, 2, 40},
        {"cut inside the third level", 44, 2, 40},
        {"the whole chain", 56, 4, 56},
    };
    // The levels start at offsets 0, 32, 40 and 48. A cut at 20 bytes falls inside the top level,
    // which is kept and padded to 32. A cut at 40 ends exactly after the second level. A cut at 44
    // holds only 4 of the third level's 8 bytes, so that level is dropped and dataSize stays 40.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ddsfile::Fields fields = ddsfile::compressed("DXT1", 8, 8);
        fields.mipmapCount = 4;
        const Bytes held = counting(test.held);
        const auto texture = decode(ddsfile::file(fields, held));
        ASSERT_NE(texture, nullptr);
        const auto& compressed = static_cast<const CompressedTexture&>(*texture);
        EXPECT_EQ(compressed.levels, test.levels);
        ASSERT_EQ(compressed.dataSize, test.dataSize);
        // min covers the one case where the file holds less than dataSize: 20 held bytes against
        // 32 kept, so only 20 come from the file.
        Bytes expected(held.begin(), held.begin() + std::min<long>(test.dataSize, static_cast<long>(test.held)));
        // The rest of the kept size must be zero, 12 bytes in that case.
        expected.resize(static_cast<std::size_t>(test.dataSize), 0);
        EXPECT_EQ(Bytes(compressed.pixels, compressed.pixels + test.dataSize), expected);
    }
}

// A volume keeps the first slice of each level: level i stores max(1, depth >> i) slices of
// its size, one after another.
TEST(DdsLoader, VolumesKeepTheFirstSliceOfEachLevel)
{
    // flags, caps2 and the DX10 dimension are the ways a case marks the file as a volume; each
    // must lead to the same first slices.
    struct Case {
        const char* name;
        std::uint32_t flags, caps2, depth;
        bool dx10;
        std::uint32_t dimension; // of the DX10 header
    };
    const Case cases[] = {
        {"depth flag and volume flag", ddsfile::flagDepth, ddsfile::caps2Volume, 4, false, 0},
        {"depth flag alone", ddsfile::flagDepth, 0, 4, false, 0},
        {"volume flag alone", 0, ddsfile::caps2Volume, 4, false, 0},
        {"DX10 3D", 0, 0, 4, true, ddsfile::texture3d},
        {"DX10 dimension unset, with the volume flag", 0, ddsfile::caps2Volume, 4, true, 0},
    };
    // 8x8 DXT1, 4 levels: 4 slices of 32 bytes, 2 of 8, then 1 of 8 twice.
    const Bytes stored = counting(4 * 32 + 2 * 8 + 8 + 8);
    // Level 0 is bytes 0 to 32 and level 1's first slice is 128 to 136. Levels 2 and 3 hold one
    // slice each, 144 to 152 and 152 to 160, so one range takes both: 32 + 8 + 16 = 56 bytes.
    const Bytes firstSlices = join({Bytes(stored.begin(), stored.begin() + 32),
        Bytes(stored.begin() + 128, stored.begin() + 136), Bytes(stored.begin() + 144, stored.end())});
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The block-format test reads format 71 as a BC1 format with 8-byte blocks, so both
        // headers give the same offsets.
        ddsfile::Fields fields = test.dx10 ? ddsfile::dx10(71, 8, 8) : ddsfile::compressed("DXT1", 8, 8);
        fields.resourceDimension = test.dimension;
        fields.mipmapCount = 4;
        // OR keeps the flags the builder set; a case adds the depth flag or nothing.
        fields.flags |= test.flags;
        fields.caps2 = test.caps2;
        fields.depth = test.depth;
        const auto texture = decode(ddsfile::file(fields, stored));
        ASSERT_NE(texture, nullptr);
        const auto& compressed = static_cast<const CompressedTexture&>(*texture);
        EXPECT_EQ(compressed.levels, 4);
        ASSERT_EQ(compressed.dataSize, 56);
        EXPECT_EQ(Bytes(compressed.pixels, compressed.pixels + 56), firstSlices);
    }

    // Cut inside the second level's second slice: the first slice of that level is whole.
    ddsfile::Fields cut = ddsfile::compressed("DXT1", 8, 8);
    cut.mipmapCount = 4;
    cut.flags |= ddsfile::flagDepth;
    cut.depth = 4;
    // 4 * 32 + 12 is 140 bytes. Level 1's first slice, 128 to 136, is whole but its second slice
    // is not, so two levels survive and nothing of level 2, which starts at 144.
    const auto texture = decode(ddsfile::file(cut, counting(4 * 32 + 12)));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->levels, 2);
}

TEST(DdsLoader, FourCcFlagWinsOverTheUncompressedFields)
{
    // The bit count and red mask describe an uncompressed layout, yet the DXT5 FourCC decides; 16
    // bytes are one DXT5 block for 4x4.
    ddsfile::Fields fields = ddsfile::compressed("DXT5", 4, 4);
    fields.bitCount = 16;
    fields.masks[0] = 0xFF;
    const auto texture = decode(ddsfile::file(fields, counting(16)));
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->compressed);
    EXPECT_EQ(texture->format, 0x83F3);
}

TEST(DdsLoader, FilesOfOtherKindsOrSizesAreRefused)
{
    // 64 data bytes exceed what any case needs (8 for a 4x4 DXT1 block, 16 for 2x2 at 32 bits), so
    // each refusal comes from the header.
    const Bytes blocks = counting(64);
    struct Case {
        const char* name;
        Bytes file;
    };
    Bytes lowerCaseMagic = ddsfile::file(ddsfile::compressed("DXT1", 4, 4), blocks);
    // Only the first three magic bytes change; the header after them is the valid DXT1 one.
    lowerCaseMagic[0] = 'd';
    lowerCaseMagic[1] = 'd';
    lowerCaseMagic[2] = 's';
    ddsfile::Fields negativeHeight = ddsfile::compressed("DXT1", 4, 4);
    // 0xFFFFFFFC read as a signed 32-bit height is -4.
    negativeHeight.height = 0xFFFFFFFC;
    // 12 bits per pixel is refused even with masks that fit in it, while 8 and 16 bits are refused
    // here only because every mask is 0.
    const Case cases[] = {
        {"DXT2", ddsfile::file(ddsfile::compressed("DXT2", 4, 4), blocks)},
        {"DXT4", ddsfile::file(ddsfile::compressed("DXT4", 4, 4), blocks)},
        {"unknown FourCC", ddsfile::file(ddsfile::compressed("ATI3", 4, 4), blocks)},
        {"magic in lower case", lowerCaseMagic},
        {"width 0", ddsfile::file(ddsfile::compressed("DXT1", 0, 4), blocks)},
        {"width 16385", ddsfile::file(ddsfile::compressed("DXT1", 16385, 4), blocks)},
        {"negative height", ddsfile::file(negativeHeight, blocks)},
        {"12 bits per pixel", ddsfile::file(ddsfile::uncompressed(2, 2, ddsfile::rgb, 12, 0xF00, 0xF0, 0xF, 0), blocks)},
        {"no bits per pixel", ddsfile::file(ddsfile::uncompressed(2, 2, ddsfile::rgb, 0, 0xFF0000, 0xFF00, 0xFF, 0), blocks)},
        {"8 bits without any mask", ddsfile::file(ddsfile::uncompressed(2, 2, ddsfile::rgb, 8, 0, 0, 0, 0), blocks)},
        {"16 bits without any mask", ddsfile::file(ddsfile::uncompressed(2, 2, ddsfile::rgb, 16, 0, 0, 0, 0), blocks)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(decode(test.file), nullptr);
    }
}

TEST(DdsLoader, FilesWithoutDataAreRefusedAndShortDataIsBlack)
{
    // Each Slice is a name, a length of the file to keep and whether that prefix must load. Any
    // prefix ending at or before dataOffset has no data and is refused, while a single data byte
    // is enough to load.
    const std::vector<Slice> slices = {
        {"nothing", 0, false},
        {"the magic only", 4, false},
        {"all but the last header byte", ddsfile::dataOffset - 1, false},
        {"the header only", ddsfile::dataOffset, false},
        {"one byte of data", ddsfile::dataOffset + 1, true},
        {"all but the last byte", ddsfile::dataOffset + 15, true},
    };
    // 4x8 DXT1 is 1 x 2 blocks, 16 bytes, exactly what counting(16) gives; 2x2 at 32 bits is also
    // 16 bytes.
    const Bytes compressedFile = ddsfile::file(ddsfile::compressed("DXT1", 4, 8), counting(16));
    const Bytes uncompressedFile =
        ddsfile::file(ddsfile::uncompressed(2, 2, ddsfile::rgb, 32, 0xFF0000, 0xFF00, 0xFF, 0), counting(16));

    {
        SCOPED_TRACE("DXT1");
        expectSlicesLoad<DdsLoader>(compressedFile, slices, [&](const Texture& texture, std::size_t length) {
            const int size = static_cast<const CompressedTexture&>(texture).dataSize;
            // The kept bytes run from the header's end to the cut and are padded with zeros to
            // dataSize, so one held byte gives 1 byte of data and 15 zeros.
            Bytes expected(compressedFile.begin() + ddsfile::dataOffset, compressedFile.begin() + static_cast<long>(length));
            expected.resize(static_cast<std::size_t>(size), 0);
            EXPECT_EQ(Bytes(texture.pixels, texture.pixels + size), expected);
        });
    }
    {
        SCOPED_TRACE("32-bit");
        expectSlicesLoad<DdsLoader>(uncompressedFile, slices, [&](const Texture& texture, std::size_t length) {
            // For the longest prefix, 15 bytes, row 1's first pixel is bytes 8 to 11. The red mask
            // is on the third byte and blue on the first, so it reads back as held[10], held[9],
            // held[8].
            const Bytes held(uncompressedFile.begin() + ddsfile::dataOffset, uncompressedFile.begin() + static_cast<long>(length));
            // Fewer than 4 held bytes make no whole pixel, so both rows are black: two pixels of 3
            // components, since the alpha mask is 0.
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
    // Each row holds 3 pixels of 3 bytes, 9 bytes padded to 12. Pixels are stored blue, green,
    // red, so 3, 2, 1 reads back as 1, 2, 3.
    const Bytes padded = {3, 2, 1, 6, 5, 4, 9, 8, 7, /* padding */ 0, 0, 0, 13, 12, 11, 16, 15, 14, 19, 18, 17, 0, 0, 0};
    const auto texture = decode(ddsfile::file(ddsfile::uncompressed(3, 2, ddsfile::rgb, 24, 0xFF0000, 0xFF00, 0xFF, 0), padded));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->components, 3);
    EXPECT_EQ(textureRow(*texture, 0), (Bytes {1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(textureRow(*texture, 1), (Bytes {11, 12, 13, 14, 15, 16, 17, 18, 19}));

    ddsfile::Fields withPitch = ddsfile::uncompressed(3, 2, ddsfile::rgb, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    // With the pitch flag, the pitch of 9 replaces the 4-byte rounding, so the second row starts
    // at byte 9 instead of 12.
    withPitch.flags |= ddsfile::flagPitch;
    withPitch.pitchOrLinearSize = 9;
    const Bytes unpadded = {3, 2, 1, 6, 5, 4, 9, 8, 7, 13, 12, 11, 16, 15, 14, 19, 18, 17};
    const auto tight = decode(ddsfile::file(withPitch, unpadded));
    ASSERT_NE(tight, nullptr);
    EXPECT_EQ(textureRow(*tight, 1), (Bytes {11, 12, 13, 14, 15, 16, 17, 18, 19}));
}

TEST(DdsLoader, UncompressedLayoutsDecodeThroughTheirMasks)
{
    struct Case {
        const char* name;
        ddsfile::Fields fields;
        Bytes pixel;
        int components;
        Bytes expected;
    };
    // Narrow channels widen as value * 255 / max, rounded down. 5-6-5 0x0841 holds red 1 of 31 and
    // green 2 of 63, both 8; blue 3 of 31 is 24.7, so 24. 4-4-4-4 0x1F85 gives alpha 1 of 15 as 17
    // and green 8 as 136. 512 of 1023 and 0x8000 of 65535 both give 127. 3-3-2 0xE3 is red 7,
    // green 0, blue 3, so 255, 0, 255.
    const Case cases[] = {
        {"32-bit with alpha", ddsfile::uncompressed(1, 1, ddsfile::rgb | ddsfile::alphaPixels, 32, 0xFF0000, 0xFF00, 0xFF,
             0xFF000000), {10, 20, 30, 40}, 4, {30, 20, 10, 40}},
        {"32-bit without alpha: blue, green, red, unused", ddsfile::uncompressed(1, 1, ddsfile::rgb, 32, 0xFF0000, 0xFF00,
             0xFF, 0), {10, 20, 30, 40}, 3, {30, 20, 10}},
        {"32-bit without masks", ddsfile::uncompressed(1, 1, ddsfile::alphaPixels, 32, 0, 0, 0, 0), {10, 20, 30, 40}, 4,
            {30, 20, 10, 40}},
        {"8-bit red", ddsfile::uncompressed(1, 1, ddsfile::rgb, 8, 0xFF, 0, 0, 0), {200}, 3, {200, 0, 0}},
        {"8-bit green", ddsfile::uncompressed(1, 1, ddsfile::rgb, 8, 0, 0xFF, 0, 0), {200}, 3, {0, 200, 0}},
        {"8-bit blue", ddsfile::uncompressed(1, 1, ddsfile::rgb, 8, 0, 0, 0xFF, 0), {200}, 3, {0, 0, 200}},
        {"8-bit luminance", ddsfile::uncompressed(1, 1, ddsfile::luminance, 8, 0xFF, 0, 0, 0), {200}, 3, {200, 200, 200}},
        {"8-bit alpha", ddsfile::uncompressed(1, 1, ddsfile::alphaOnly, 8, 0, 0, 0, 0xFF), {200}, 1, {200}},
        {"8-bit alpha with the alpha-pixels flag", ddsfile::uncompressed(1, 1, ddsfile::alphaPixels, 8, 0, 0, 0, 0xFF),
            {200}, 1, {200}},
        {"8-bit 3-3-2", ddsfile::uncompressed(1, 1, ddsfile::rgb, 8, 0xE0, 0x1C, 0x03, 0), {0xE3}, 3, {255, 0, 255}},
        {"5-6-5 white", ddsfile::uncompressed(1, 1, ddsfile::rgb, 16, 0xF800, 0x07E0, 0x001F, 0), littleEndian16({0xFFFF}),
            3, {255, 255, 255}},
        {"5-6-5 lowest steps", ddsfile::uncompressed(1, 1, ddsfile::rgb, 16, 0xF800, 0x07E0, 0x001F, 0),
            littleEndian16({0x0841}), 3, {8, 8, 8}},
        {"5-6-5 keeps the old header's truncation: 3 is 24 (DX10 B5G6R5 rounds to 25)",
            ddsfile::uncompressed(1, 1, ddsfile::rgb, 16, 0xF800, 0x07E0, 0x001F, 0), littleEndian16({0x0003}), 3, {0, 0, 24}},
        {"luminance whose unused green and blue masks repeat red", ddsfile::uncompressed(1, 1, ddsfile::luminance, 8, 0xFF,
             0xFF, 0xFF, 0), {200}, 3, {200, 200, 200}},
        {"24-bit with an alpha mask but no alpha flag: the mask is unused", ddsfile::uncompressed(1, 1, ddsfile::rgb, 24,
             0xFF0000, 0xFF00, 0xFF, 0xFF000000), {10, 20, 30}, 3, {30, 20, 10}},
        {"1-5-5-5 with alpha", ddsfile::uncompressed(1, 1, ddsfile::rgb | ddsfile::alphaPixels, 16, 0x7C00, 0x03E0, 0x001F,
             0x8000), littleEndian16({0x8000 | (31 << 10) | 1}), 4, {255, 0, 8, 255}},
        {"4-4-4-4", ddsfile::uncompressed(1, 1, ddsfile::rgb | ddsfile::alphaPixels, 16, 0x0F00, 0x00F0, 0x000F, 0xF000),
            littleEndian16({0x1F85}), 4, {255, 136, 85, 17}},
        {"10-bit red mask", ddsfile::uncompressed(1, 1, ddsfile::rgb, 16, 0x03FF, 0xFC00, 0, 0), littleEndian16({512}), 3,
            {127, 0, 0}},
        {"16-bit luminance", ddsfile::uncompressed(1, 1, ddsfile::luminance, 16, 0xFFFF, 0, 0, 0),
            littleEndian16({0x8000}), 3, {127, 127, 127}},
    };
    // Each case is a 1x1 file. In this table components is 1 where only an alpha mask is set, 4
    // where the alpha-pixels flag meets an alpha mask or no masks at all, and 3 otherwise, as with
    // the 24-bit file whose alpha mask lacks the flag.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto texture = decode(ddsfile::file(test.fields, test.pixel));
        ASSERT_NE(texture, nullptr);
        EXPECT_FALSE(texture->compressed);
        EXPECT_EQ(texture->levels, 1);
        EXPECT_EQ(texture->components, test.components);
        EXPECT_EQ(textureRow(*texture, 0), test.expected);
    }
}

TEST(DdsLoader, OnlyTheFirstSliceOfAVolumeIsRead)
{
    // 4x2 at 8 bits gives rows of 4 bytes, already a multiple of 4, so there is no padding; each
    // slice is 8 bytes and three follow one another.
    ddsfile::Fields fields = ddsfile::uncompressed(4, 2, ddsfile::alphaOnly, 8, 0, 0, 0, 0xFF);
    fields.flags |= ddsfile::flagDepth;
    fields.depth = 3;
    // The DXGI table below reads format 65 as A8_UNORM, the same one-byte alpha pixel as the old
    // header's layout.
    ddsfile::Fields dx10 = ddsfile::dx10(65, 4, 2);
    dx10.resourceDimension = ddsfile::texture3d;
    dx10.depth = 3;
    const Bytes slices = counting(4 * 2 * 3);
    for (const ddsfile::Fields& volume : {fields, dx10}) {
        const auto texture = decode(ddsfile::file(volume, slices));
        // lastLoadFailure() is streamed to show why a refused volume failed.
        ASSERT_NE(texture, nullptr) << lastLoadFailure();
        EXPECT_EQ(texture->height, 2);
        EXPECT_EQ(textureRow(*texture, 0), Bytes(slices.begin(), slices.begin() + 4));
        EXPECT_EQ(textureRow(*texture, 1), Bytes(slices.begin() + 4, slices.begin() + 8));
    }
}

TEST(DdsLoader, BlockFormatsUnderTheDx10HeaderAndLegacyFourCcs)
{
    // dataStart is where the blocks begin, later under the DX10 header; layout is the fileFormat
    // text the loader must report.
    struct Case {
        const char* name;
        ddsfile::Fields fields;
        int format, components;
        std::size_t dataStart;
        const char* layout;
    };
    const auto legacy = [](const char* fourCc) { return ddsfile::compressed(fourCc, 8, 4); };
    const auto dx10 = [](std::uint32_t dxgi) { return ddsfile::dx10(dxgi, 8, 4); };
    const Case cases[] = {
        {"ATI1", legacy("ATI1"), 0x8DBB, 1, ddsfile::dataOffset, "FourCC ATI1"},
        {"BC4U", legacy("BC4U"), 0x8DBB, 1, ddsfile::dataOffset, "FourCC BC4U"},
        {"BC4S", legacy("BC4S"), 0x8DBC, 1, ddsfile::dataOffset, "FourCC BC4S"},
        {"ATI2", legacy("ATI2"), 0x8DBD, 3, ddsfile::dataOffset, "FourCC ATI2"},
        {"BC5U", legacy("BC5U"), 0x8DBD, 3, ddsfile::dataOffset, "FourCC BC5U"},
        {"BC5S", legacy("BC5S"), 0x8DBE, 3, ddsfile::dataOffset, "FourCC BC5S"},
        {"BC1_TYPELESS", dx10(70), 0x83F1, 3, ddsfile::dx10DataOffset, "DX10 BC1_TYPELESS"},
        {"BC1_UNORM", dx10(71), 0x83F1, 3, ddsfile::dx10DataOffset, "DX10 BC1_UNORM"},
        {"BC1_UNORM_SRGB", dx10(72), 0x83F1, 3, ddsfile::dx10DataOffset, "DX10 BC1_UNORM_SRGB"},
        {"BC2_UNORM", dx10(74), 0x83F2, 4, ddsfile::dx10DataOffset, "DX10 BC2_UNORM"},
        {"BC3_UNORM_SRGB", dx10(78), 0x83F3, 4, ddsfile::dx10DataOffset, "DX10 BC3_UNORM_SRGB"},
        {"BC4_TYPELESS", dx10(79), 0x8DBB, 1, ddsfile::dx10DataOffset, "DX10 BC4_TYPELESS"},
        {"BC4_UNORM", dx10(80), 0x8DBB, 1, ddsfile::dx10DataOffset, "DX10 BC4_UNORM"},
        {"BC4_SNORM", dx10(81), 0x8DBC, 1, ddsfile::dx10DataOffset, "DX10 BC4_SNORM"},
        {"BC5_UNORM", dx10(83), 0x8DBD, 3, ddsfile::dx10DataOffset, "DX10 BC5_UNORM"},
        {"BC5_SNORM", dx10(84), 0x8DBE, 3, ddsfile::dx10DataOffset, "DX10 BC5_SNORM"},
        {"BC6H_TYPELESS", dx10(94), 0x8E8F, 3, ddsfile::dx10DataOffset, "DX10 BC6H_TYPELESS"},
        {"BC6H_UF16", dx10(95), 0x8E8F, 3, ddsfile::dx10DataOffset, "DX10 BC6H_UF16"},
        {"BC6H_SF16", dx10(96), 0x8E8E, 3, ddsfile::dx10DataOffset, "DX10 BC6H_SF16"},
        {"BC7_TYPELESS", dx10(97), 0x8E8C, 4, ddsfile::dx10DataOffset, "DX10 BC7_TYPELESS"},
        {"BC7_UNORM", dx10(98), 0x8E8C, 4, ddsfile::dx10DataOffset, "DX10 BC7_UNORM"},
        {"BC7_UNORM_SRGB", dx10(99), 0x8E8C, 4, ddsfile::dx10DataOffset, "DX10 BC7_UNORM_SRGB"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // In this table the codes with 8-byte blocks are those of the BC1 and BC4 rows; all others
        // use 16-byte blocks.
        const bool smallBlocks = test.format == 0x83F1 || test.format == 0x8DBB || test.format == 0x8DBC;
        // Two blocks of 8x4, then one of the 4x2 level.
        const std::size_t chain = smallBlocks ? 24 : 48;
        ddsfile::Fields fields = test.fields;
        // 8x4 has two blocks and the 4x2 second level one, so the chain is 3 * 8 = 24 or 3 * 16 =
        // 48 bytes.
        fields.mipmapCount = 2;
        const Bytes blocks = counting(chain);
        const Bytes file = ddsfile::file(fields, blocks);
        // The built file must end exactly at the chain, so the loader is given no spare bytes.
        ASSERT_EQ(file.size(), test.dataStart + chain);
        const auto texture = decode(file);
        ASSERT_NE(texture, nullptr);
        ASSERT_TRUE(texture->compressed);
        const auto& compressed = static_cast<const CompressedTexture&>(*texture);
        EXPECT_EQ(compressed.format, test.format);
        EXPECT_EQ(compressed.components, test.components);
        EXPECT_EQ(compressed.levels, 2);
        // rowZeroIsTop is required for every block format here, under both headers.
        EXPECT_TRUE(compressed.rowZeroIsTop);
        EXPECT_EQ(compressed.fileFormat, test.layout);
        ASSERT_EQ(compressed.dataSize, static_cast<int>(chain));
        EXPECT_EQ(Bytes(compressed.pixels, compressed.pixels + chain), blocks);
    }
}

TEST(DdsLoader, PlainDxgiFormatsDecodeEachPixel)
{
    struct Case {
        const char* name;
        std::uint32_t dxgi;
        Bytes pixel;
        int components;
        Bytes expected;
    };
    // Channels the format lacks come back 0, and a format without alpha gives 3 components. B5G6R5
    // rounds: green 1 of 63 is 4.05, so 4, and blue 3 of 31 is 24.7, so 25. R16 0x8000 is 127.5,
    // so 128, and alpha 1 of 3 in R10G10B10A2 is 85.
    const Case cases[] = {
        {"R8G8B8A8_TYPELESS", 27, {10, 20, 30, 40}, 4, {10, 20, 30, 40}},
        {"R8G8B8A8_UNORM", 28, {10, 20, 30, 40}, 4, {10, 20, 30, 40}},
        {"R8G8B8A8_UNORM_SRGB: no sRGB decoding", 29, {10, 20, 30, 40}, 4, {10, 20, 30, 40}},
        {"B8G8R8A8_UNORM", 87, {10, 20, 30, 40}, 4, {30, 20, 10, 40}},
        {"B8G8R8A8_TYPELESS", 90, {10, 20, 30, 40}, 4, {30, 20, 10, 40}},
        {"B8G8R8A8_UNORM_SRGB", 91, {10, 20, 30, 40}, 4, {30, 20, 10, 40}},
        {"B8G8R8X8_UNORM", 88, {10, 20, 30, 40}, 3, {30, 20, 10}},
        {"B8G8R8X8_TYPELESS", 92, {10, 20, 30, 40}, 3, {30, 20, 10}},
        {"B8G8R8X8_UNORM_SRGB", 93, {10, 20, 30, 40}, 3, {30, 20, 10}},
        {"R8_UNORM: red, as the legacy red mask", 61, {200}, 3, {200, 0, 0}},
        {"A8_UNORM", 65, {200}, 1, {200}},
        {"R8G8_UNORM", 49, {200, 100}, 3, {200, 100, 0}},
        {"B5G6R5_UNORM rounds to the nearest step", 85, littleEndian16({0xF800 | (1 << 5) | 3}), 3, {255, 4, 25}},
        {"B5G5R5A1_UNORM", 86, littleEndian16({0x8000 | (31 << 10) | 1}), 4, {255, 0, 8, 255}},
        {"B4G4R4A4_UNORM", 115, littleEndian16({0x1F85}), 4, {255, 136, 85, 17}},
        {"R10G10B10A2_UNORM", 24, bytes32({1023 | (512 << 10) | (1u << 30)}), 4, {255, 128, 0, 85}},
        {"R16_UNORM", 56, littleEndian16({0x8000}), 3, {128, 0, 0}},
        {"R16G16B16A16_UNORM", 11, littleEndian16({0xFFFF, 0, 0x0101, 0x8000}), 4, {255, 0, 1, 128}},
        {"R16G16B16A16_FLOAT: 1, 0.5, -1, 2", 10, littleEndian16({0x3C00, 0x3800, 0xBC00, 0x4000}), 4,
            {255, 128, 0, 255}},
        {"R16G16B16A16_FLOAT: NaN, infinity, smallest subnormal, 0.25", 10,
            littleEndian16({0x7E00, 0x7C00, 0x0001, 0x3400}), 4, {0, 255, 0, 64}},
        {"R11G11B10_FLOAT: 1, 0.5, 0.25", 26, bytes32({0x3C0 | (0x380 << 11) | (0x1A0u << 22)}), 3, {255, 128, 64}},
        {"R11G11B10_FLOAT: 65024 and infinity clamp", 26, bytes32({0x7BF | (0x7C0 << 11)}), 3, {255, 255, 0}},
        {"R9G9B9E5_SHAREDEXP: 1, 0.5, 0", 67, bytes32({256 | (128 << 9) | (16u << 27)}), 3, {255, 128, 0}},
        {"R9G9B9E5_SHAREDEXP: 4 clamps, 1/64 rounds", 67, bytes32({256 | (1 << 9) | (18u << 27)}), 3, {255, 4, 0}},
        {"R16G16_UNORM", 35, littleEndian16({0x8000, 0xFFFF}), 3, {128, 255, 0}},
        {"R16G16_FLOAT: 0.5, 1", 34, littleEndian16({0x3800, 0x3C00}), 3, {128, 255, 0}},
        {"R16_FLOAT: 0.25", 54, littleEndian16({0x3400}), 3, {64, 0, 0}},
        {"R32G32B32A32_FLOAT: 1, 0.5, -1, 2", 2, floats32({1.0f, 0.5f, -1.0f, 2.0f}), 4, {255, 128, 0, 255}},
        {"R32G32B32_FLOAT: 0.25, NaN, infinity", 6, floats32({0.25f, NAN, INFINITY}), 3, {64, 0, 255}},
        {"R32G32_FLOAT: 0.5, 1", 16, floats32({0.5f, 1.0f}), 3, {128, 255, 0}},
        {"R32_FLOAT: 0.75", 41, floats32({0.75f}), 3, {191, 0, 0}},
        // Signed: -1 (stored -128 or -127) is 0, 0 is 128, 1 is 255; missing channels are 0, 128.
        {"R8G8B8A8_SNORM: -1, 0, 1, 0.5", 31, {0x80, 0x00, 0x7F, 0x40}, 4, {0, 128, 255, 192}},
        {"R8G8_SNORM: -0.5, 1", 51, {0xC0, 0x7F}, 3, {63, 255, 128}},
        {"R8_SNORM: -1 as -127", 63, {0x81}, 3, {0, 128, 128}},
        {"R16G16B16A16_SNORM: -1, 0, 1, 0.5", 13, littleEndian16({0x8000, 0, 0x7FFF, 0x4000}), 4, {0, 128, 255, 191}},
        {"R16G16_SNORM: -1 as -32767, -0.5", 37, littleEndian16({0x8001, 0xC000}), 3, {0, 64, 128}},
        {"R16_SNORM: 1", 58, littleEndian16({0x7FFF}), 3, {255, 128, 128}},
    };
    // Floats clamp to 0..1 before scaling, with NaN as 0, so 0.25 becomes 63.75 and then 64.
    // R9G9B9E5 scales each mantissa by 2 to the exponent minus 24. Exponent 16 makes 256 one and
    // 128 one half. Exponent 18 makes 256 four, clamped to 255, and 1 a 64th, 3.98, so 4.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The signed rows follow (v + 1) / 2 * 255, rounded. 0x40 is 64/127, about 0.504, giving
        // 191.8, so 192. 0x4000 is 16384/32767, about 0.50002, giving 191.25, so 191. 0xC0 is
        // -64/127, giving 63.2, so 63.
        const auto texture = decode(ddsfile::file(ddsfile::dx10(test.dxgi, 1, 1), test.pixel));
        ASSERT_NE(texture, nullptr);
        EXPECT_FALSE(texture->compressed);
        EXPECT_TRUE(texture->rowZeroIsTop);
        EXPECT_EQ(texture->components, test.components);
        EXPECT_EQ(textureRow(*texture, 0), test.expected);
        // rfind with position 0 can only match at the start, so this checks that the fileFormat
        // text begins with "DX10 ".
        EXPECT_EQ(texture->fileFormat.rfind("DX10 ", 0), 0u) << texture->fileFormat;
    }
}

TEST(DdsLoader, Dx10RowsAreTightAndTheFirstStoredRowIsRowZero)
{
    // 3x2 R8: rows of 3 bytes without padding, then a 1x1 level the loader passes over.
    ddsfile::Fields fields = ddsfile::dx10(61, 3, 2);
    // The 3x2 level takes 6 bytes and the 1x1 level the seventh; levels stays 1 and that byte is
    // never read.
    fields.mipmapCount = 2;
    const auto texture = decode(ddsfile::file(fields, {1, 2, 3, 4, 5, 6, 7}));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->levels, 1);
    // Each red byte lands in an RGB triple with green and blue 0. Row 1 starts at byte 3, with no
    // padding to 4.
    EXPECT_EQ(textureRow(*texture, 0), (Bytes {1, 0, 0, 2, 0, 0, 3, 0, 0}));
    EXPECT_EQ(textureRow(*texture, 1), (Bytes {4, 0, 0, 5, 0, 0, 6, 0, 0}));

    // A file cut inside the second row: whole pixels decoded, the rest black.
    const auto cut = decode(ddsfile::file(ddsfile::dx10(28, 2, 2), counting(13)));
    ASSERT_NE(cut, nullptr);
    // 2x2 at 4 bytes a pixel is 16 bytes. The 13 held bytes cover row 0 (bytes 0 to 7) and row 1's
    // first pixel (8 to 11); the second pixel lacks 3 of its 4 bytes and stays zero.
    const Bytes held = counting(13);
    EXPECT_EQ(textureRow(*cut, 0), Bytes(held.begin(), held.begin() + 8));
    EXPECT_EQ(textureRow(*cut, 1), (Bytes {held[8], held[9], held[10], held[11], 0, 0, 0, 0}));
}

TEST(DdsLoader, ArraysAndCubeMapsGiveTheirFirstSlice)
{
    struct Case {
        const char* name;
        std::uint32_t dimension, arraySize, miscFlags, caps2;
        std::size_t slices;
    };
    // slices is how many 8-byte 2x1 images the file stores: 6 per cube map, times the array size,
    // with an array size of 0 counted as 1.
    const Case cases[] = {
        {"array of 3", ddsfile::texture2d, 3, 0, 0, 3},
        {"cube map by the DX10 flag", ddsfile::texture2d, 1, ddsfile::miscTextureCube, 0, 6},
        {"cube map by the old header's flag", ddsfile::texture2d, 1, 0, ddsfile::caps2CubeMap, 6},
        {"array of 2 cube maps", ddsfile::texture2d, 2, ddsfile::miscTextureCube, 0, 12},
        {"array size 0, read as 1", ddsfile::texture2d, 0, 0, 0, 1},
        {"dimension unset, 2D by the old header", 0, 1, 0, 0, 1},
        {"dimension unset and array size 0", 0, 0, 0, 0, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ddsfile::Fields fields = ddsfile::dx10(28, 2, 1);
        fields.resourceDimension = test.dimension;
        fields.arraySize = test.arraySize;
        fields.miscFlags = test.miscFlags;
        fields.caps2 = test.caps2;
        // Only the first 8 bytes must show up, whatever follows them.
        const Bytes slices = counting(8 * test.slices);
        const auto texture = decode(ddsfile::file(fields, slices));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->height, 1);
        EXPECT_EQ(textureRow(*texture, 0), Bytes(slices.begin(), slices.begin() + 8));
    }
}

TEST(DdsLoader, PaletteIndexedPixelsTakeTheirEntries)
{
    // 256 entries of 4 bytes: entry e is e, 255 - e, 7 and a fourth byte of 0.
    Bytes palette(1024, 0);
    for (int entry = 0; entry < 256; ++entry) {
        palette[entry * 4] = static_cast<unsigned char>(entry);
        palette[entry * 4 + 1] = static_cast<unsigned char>(255 - entry);
        palette[entry * 4 + 2] = 7;
    }
    const ddsfile::Fields fields = ddsfile::uncompressed(3, 2, ddsfile::paletteIndexed8, 8, 0, 0, 0, 0);
    // Rows of 3 indices padded to 4 bytes, as the other legacy layouts.
    const Bytes indices = {0, 1, 200, 0, 255, 9, 3, 0};
    const auto opaque = decode(ddsfile::file(fields, join({palette, indices})));
    ASSERT_NE(opaque, nullptr);
    EXPECT_EQ(opaque->components, 3);
    // Index 200 gives 200, 55, 7. Row 1 starts at byte 4, after the padding byte, with indices
    // 255, 9 and 3.
    EXPECT_EQ(textureRow(*opaque, 0), (Bytes {0, 255, 7, 1, 254, 7, 200, 55, 7}));
    EXPECT_EQ(textureRow(*opaque, 1), (Bytes {255, 0, 7, 9, 246, 7, 3, 252, 7}));

    // A nonzero fourth byte in a single entry is enough to give 4 components, and that byte
    // becomes the pixel's alpha.
    palette[200 * 4 + 3] = 128;
    const auto withAlpha = decode(ddsfile::file(fields, join({palette, indices})));
    ASSERT_NE(withAlpha, nullptr);
    EXPECT_EQ(withAlpha->components, 4);
    EXPECT_EQ(textureRow(*withAlpha, 0), (Bytes {0, 255, 7, 0, 1, 254, 7, 0, 200, 55, 7, 128}));

    // The palette with no index bytes is refused, as is a palette cut to 1000 of its 1024 bytes.
    EXPECT_EQ(decode(ddsfile::file(fields, palette)), nullptr);
    EXPECT_EQ(decode(ddsfile::file(fields, Bytes(palette.begin(), palette.begin() + 1000))), nullptr);
}

// A numeric D3D format code in the FourCC reads as the DXGI format with the same pixels
// (the same picture as a DX10 file of that format), or, where none matches, as the channel
// masks that describe it, widened to the nearest step as the DXGI formats are.
TEST(DdsLoader, D3dFormatCodesReadAsTheirLayouts)
{
    struct Case {
        std::uint32_t code;
        std::uint32_t dxgiTwin; // 0: read through masks
        Bytes pixel;
        int components;
        Bytes expected;
    };
    // In the mid values, 4, 16 and 1 in the 5-bit fields of code 24 give 32.9, 131.6 and 8.2, so
    // 33, 132 and 8, where truncation would give 32 and 131. 0x48 under code 27 holds 2 of 7
    // twice, 72.9, so 73. Alpha 2 of 3 under code 35 is 170.
    const Case cases[] = {
        {21, 87, {10, 20, 30, 40}, 4, {30, 20, 10, 40}},
        {22, 88, {10, 20, 30, 40}, 3, {30, 20, 10}},
        {23, 85, littleEndian16({0xF800 | (1 << 5) | 3}), 3, {255, 4, 25}},
        {25, 86, littleEndian16({0x8000 | (31 << 10) | 1}), 4, {255, 0, 8, 255}},
        {26, 115, littleEndian16({0x1F85}), 4, {255, 136, 85, 17}},
        {28, 65, {200}, 1, {200}},
        {31, 24, bytes32({1023 | (512 << 10) | (1u << 30)}), 4, {255, 128, 0, 85}},
        {32, 28, {10, 20, 30, 40}, 4, {10, 20, 30, 40}},
        {34, 35, littleEndian16({0x8000, 0xFFFF}), 3, {128, 255, 0}},
        {36, 11, littleEndian16({0xFFFF, 0, 0x0101, 0x8000}), 4, {255, 0, 1, 128}},
        {60, 51, {0xC0, 0x7F}, 3, {63, 255, 128}},
        {63, 31, {0x80, 0x00, 0x7F, 0x40}, 4, {0, 128, 255, 192}},
        {64, 37, littleEndian16({0x8001, 0xC000}), 3, {0, 64, 128}},
        {110, 13, littleEndian16({0x8000, 0, 0x7FFF, 0x4000}), 4, {0, 128, 255, 191}},
        {111, 54, littleEndian16({0x3400}), 3, {64, 0, 0}},
        {112, 34, littleEndian16({0x3800, 0x3C00}), 3, {128, 255, 0}},
        {113, 10, littleEndian16({0x3C00, 0x3800, 0xBC00, 0x4000}), 4, {255, 128, 0, 255}},
        {114, 41, floats32({0.75f}), 3, {191, 0, 0}},
        {115, 16, floats32({0.5f, 1.0f}), 3, {128, 255, 0}},
        {116, 2, floats32({1.0f, 0.5f, -1.0f, 2.0f}), 4, {255, 128, 0, 255}},
        {20, 0, {1, 2, 3}, 3, {3, 2, 1}},
        {24, 0, littleEndian16({0xFC1F}), 3, {255, 0, 255}},
        {27, 0, {0xE3}, 3, {255, 0, 255}},
        {29, 0, littleEndian16({0x80E0}), 4, {255, 0, 0, 128}},
        {30, 0, littleEndian16({0xF0F0}), 3, {0, 255, 0}},
        {33, 0, {10, 20, 30, 40}, 3, {10, 20, 30}},
        {35, 0, bytes32({(3u << 30) | (1023u << 20)}), 4, {255, 0, 0, 255}},
        {50, 0, {200}, 3, {200, 200, 200}},
        {51, 0, littleEndian16({0x80C8}), 4, {200, 200, 200, 128}},
        {52, 0, {0x8F}, 4, {255, 255, 255, 136}},
        {81, 0, littleEndian16({0xFFFF}), 3, {255, 255, 255}},
        // Mid values, where the nearest step and truncation part.
        {24, 0, littleEndian16({(4 << 10) | (16 << 5) | 1}), 3, {33, 132, 8}},
        {27, 0, {0x48}, 3, {73, 73, 0}},
        {35, 0, bytes32({(2u << 30) | (512u << 20) | (512u << 10) | 512u}), 4, {128, 128, 128, 170}},
        {81, 0, littleEndian16({0x8000}), 3, {128, 128, 128}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE("D3D format " + std::to_string(test.code));
        // The code fills the FourCC's first byte and the rest are zero, so the FourCC read as a
        // little-endian 32-bit value equals the code.
        const char code[4] = {static_cast<char>(test.code), 0, 0, 0};
        // The builder starts from a compressed header so the FourCC flag is set; the code then
        // overwrites its four bytes.
        ddsfile::Fields fields = ddsfile::compressed("\0\0\0\0", 1, 1);
        std::copy(code, code + 4, fields.fourCc);
        const auto texture = decode(ddsfile::file(fields, test.pixel));
        ASSERT_NE(texture, nullptr) << lastLoadFailure();
        EXPECT_FALSE(texture->compressed);
        EXPECT_EQ(texture->components, test.components);
        EXPECT_EQ(textureRow(*texture, 0), test.expected);
        // The text names the code in decimal, as std::to_string writes it.
        EXPECT_EQ(texture->fileFormat, "D3D format " + std::to_string(test.code));
        if (test.dxgiTwin != 0) {
            // The same pixel bytes under the DX10 header must give the same row, which ties the
            // D3D code path to the DXGI one.
            const auto twin = decode(ddsfile::file(ddsfile::dx10(test.dxgiTwin, 1, 1), test.pixel));
            ASSERT_NE(twin, nullptr);
            EXPECT_EQ(textureRow(*twin, 0), test.expected) << "as DX10 " << test.dxgiTwin;
        }
    }
}
