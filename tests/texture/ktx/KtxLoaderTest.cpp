// Ktx1Loader and Ktx2Loader on small files built by tools/imagefiles: every format read
// against the DDS loader's decode of the same pixels or blocks, both byte orders, orientation
// keys, arrays, cube maps, supercompression, and every refusal with its reason.
#include "DdsFile.h"
#include "KtxFile.h"
#include "LoaderTestBytes.h"
#include "TestBytes.h"

#include "pixels/CompressedFormats.h"
#include "CompressedTexture.h"
#include "DdsLoader.h"
#include "FileData.h"
#include "Image.h"
#include "Ktx1Loader.h"
#include "Ktx2Loader.h"
#include "LoadFailure.h"
#include "Texture.h"
#include "ImageFormats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace glintvale;
using namespace imagefiles;

namespace {

// Each alias decodes a byte buffer with one loader; the DDS decode serves as the reference that
// the KTX decodes must match.
constexpr auto decodeKtx1 = loadBytes<Ktx1Loader>;
constexpr auto decodeKtx2 = loadBytes<Ktx2Loader>;
constexpr auto decodeDds = loadBytes<DdsLoader>;

// Rows of `rowBytes` each followed by padding to 4 bytes, as KTX 1 stores plain rows.
Bytes paddedRows(const Bytes& tight, std::size_t rowBytes)
{
    Bytes padded;
    for (std::size_t at = 0; at < tight.size(); at += rowBytes) {
        padded.insert(padded.end(), tight.begin() + static_cast<long>(at), tight.begin() + static_cast<long>(at + rowBytes));
        // Padding is added after each row up to the next multiple of 4, as KTX 1 stores plain
        // rows; the input must be a whole number of rows.
        while (padded.size() % 4 != 0) {
            padded.push_back(0xEE);
        }
    }
    return padded;
}

// Every field other than the format and size keeps its default, so the file is 2D, not an array,
// with one face, one level and the default scheme.
ktxfile::Ktx2Fields ktx2Plain(std::uint32_t vkFormat, std::uint32_t width, std::uint32_t height)
{
    ktxfile::Ktx2Fields fields;
    fields.vkFormat = vkFormat;
    fields.width = width;
    fields.height = height;
    return fields;
}

ktxfile::Ktx1Fields ktx1Plain(std::uint32_t glFormat, std::uint32_t glType, std::uint32_t width, std::uint32_t height)
{
    ktxfile::Ktx1Fields fields;
    fields.glFormat = glFormat;
    // The base internal format is set equal to glFormat, so a plain KTX 1 file states the same
    // layout twice.
    fields.glBaseInternalFormat = glFormat;
    fields.glType = glType;
    fields.width = width;
    fields.height = height;
    return fields;
}

// Level sizes of a chain of blocks of `blockBytes` bytes.
std::vector<Bytes> blockChain(int width, int height, int levels, std::size_t blockBytes)
{
    std::vector<Bytes> chain;
    for (int level = 0; level < levels; ++level) {
        const int w = std::max(width >> level, 1);
        const int h = std::max(height >> level, 1);
        // Seeds 11 + level make each level's bytes differ. For 10x6 with 16-byte blocks, the
        // levels are 3x2, 2x1, 1x1 and 1x1 blocks: 96, 32, 16 and 16 bytes.
        chain.push_back(counting(static_cast<std::size_t>((w + 3) / 4) * ((h + 3) / 4) * blockBytes, 11 + level));
    }
    return chain;
}

} // namespace

// Each plain format is written as a DX10 DDS with the matching DXGI format, as KTX 2 and, where a
// GL pair exists, as KTX 1; all must decode to the same components and pixels.
TEST(KtxLoader, PlainFormatsDecodeAsTheDdsLoaderDecodesTheSamePixels)
{
    struct Case {
        const char* name;
        std::uint32_t vkFormat, glFormat, glType, dxgiFormat;
        int bytesPerPixel;
    };
    const Case cases[] = {
        {"R8G8B8A8_UNORM", 37, GL_RGBA, GL_UNSIGNED_BYTE, 28, 4},
        {"R8G8B8A8_SRGB", 43, 0, 0, 28, 4},
        {"B8G8R8A8_UNORM", 44, GL_BGRA, GL_UNSIGNED_BYTE, 87, 4},
        {"R8_UNORM", 9, GL_RED, GL_UNSIGNED_BYTE, 61, 1},
        {"R8G8_UNORM", 16, GL_RG, GL_UNSIGNED_BYTE, 49, 2},
        {"A8", 1000470001, GL_ALPHA, GL_UNSIGNED_BYTE, 65, 1},
        {"R5G6B5_UNORM_PACK16", 4, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 85, 2},
        {"A1R5G5B5_UNORM_PACK16", 8, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 86, 2},
        {"A4R4G4B4_UNORM_PACK16", 1000340000, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 115, 2},
        {"A2B10G10R10_UNORM_PACK32", 64, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, 24, 4},
        {"R16_UNORM", 70, GL_RED, GL_UNSIGNED_SHORT, 56, 2},
        {"R16G16B16A16_UNORM", 91, GL_RGBA, GL_UNSIGNED_SHORT, 11, 8},
        {"R16G16B16A16_SFLOAT", 97, GL_RGBA, GL_HALF_FLOAT, 10, 8},
        {"B10G11R11_UFLOAT_PACK32", 122, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV, 26, 4},
        {"E5B9G9R9_UFLOAT_PACK32", 123, GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV, 67, 4},
    };
    // 5x3: rows whose byte count is rarely a multiple of 4.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A 5x3 image gives R8 rows of 5 bytes and R16 rows of 10 bytes, which need KTX 1 padding,
        // while 4-byte-pixel rows of 20 bytes need none.
        const Bytes tight = counting(static_cast<std::size_t>(5 * 3 * test.bytesPerPixel));
        const auto reference = decodeDds(ddsfile::file(ddsfile::dx10(test.dxgiFormat, 5, 3), tight));
        ASSERT_NE(reference, nullptr) << lastLoadFailure();

        const auto fromKtx2 = decodeKtx2(ktxfile::ktx2File(ktx2Plain(test.vkFormat, 5, 3), {tight}));
        ASSERT_NE(fromKtx2, nullptr) << lastLoadFailure();
        EXPECT_FALSE(fromKtx2->compressed);
        EXPECT_EQ(fromKtx2->components, reference->components);
        EXPECT_EQ(pixelsOf(*fromKtx2), pixelsOf(*reference));
        EXPECT_TRUE(fromKtx2->rowZeroIsTop);
        // The description uses the case name as the VkFormat name, except A8, which the loader
        // names A8_UNORM.
        EXPECT_EQ(fromKtx2->fileFormat, std::string("KTX 2 ") + (test.vkFormat == 1000470001 ? "A8_UNORM" : test.name)
                + ", 1 level");

        // A glFormat of 0 marks a format written only as KTX 2, here R8G8B8A8_SRGB.
        if (test.glFormat != 0) {
            const Bytes padded = paddedRows(tight, static_cast<std::size_t>(5 * test.bytesPerPixel));
            const auto fromKtx1 = decodeKtx1(ktxfile::ktx1File(ktx1Plain(test.glFormat, test.glType, 5, 3), {padded}));
            ASSERT_NE(fromKtx1, nullptr) << lastLoadFailure();
            EXPECT_EQ(fromKtx1->components, reference->components);
            EXPECT_EQ(pixelsOf(*fromKtx1), pixelsOf(*reference));
        }
    }
}

TEST(KtxLoader, LayoutsWithoutADdsCounterpartDecodeEachChannel)
{
    struct Case {
        const char* name;
        std::uint32_t vkFormat, glFormat, glType;
        Bytes pixel;
        Bytes decoded;
    };
    // Each case gives one stored pixel and its expected decode; luminance spreads to three equal
    // channels, and a vkFormat of 0 means KTX 1 only. Narrow fields widen to 8 bits, so 5-bit 31
    // gives 255 and 4-bit 0x8 gives 8 × 17 = 136.
    const Case cases[] = {
        {"R8G8B8", 23, GL_RGB, GL_UNSIGNED_BYTE, {10, 20, 30}, {10, 20, 30}},
        {"B8G8R8", 30, GL_BGR, GL_UNSIGNED_BYTE, {10, 20, 30}, {30, 20, 10}},
        {"luminance", 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, {77}, {77, 77, 77}},
        {"luminance alpha", 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, {77, 99}, {77, 77, 77, 99}},
        // Red 31 in the low bits, green 0, blue 0 in the high ones.
        {"B5G6R5, red low", 5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5_REV, {0x1F, 0x00}, {255, 0, 0}},
        // Red 0xF, green 0x0, blue 0x8, alpha 0x0, red highest.
        {"R4G4B4A4, red high", 2, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, {0x80, 0xF0}, {255, 0, 136, 0}},
        // Red 31, green 0, blue 0, alpha 1.
        {"R5G5B5A1, red high", 6, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, {0x01, 0xF8}, {255, 0, 0, 255}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Three pixels a row: KTX 1 pads every row but the four-byte ones.
        const Bytes row = joined({test.pixel, test.pixel, test.pixel});
        const Bytes expectedRow = joined({test.decoded, test.decoded, test.decoded});
        std::vector<std::unique_ptr<Texture>> textures;
        textures.push_back(decodeKtx1(ktxfile::ktx1File(ktx1Plain(test.glFormat, test.glType, 3, 2),
            {paddedRows(joined({row, row}), row.size())})));
        if (test.vkFormat != 0) {
            textures.push_back(decodeKtx2(ktxfile::ktx2File(ktx2Plain(test.vkFormat, 3, 2), {joined({row, row})})));
        }
        for (const auto& texture : textures) {
            ASSERT_NE(texture, nullptr) << lastLoadFailure();
            // Both rows must decode to the same expected row, so any padding byte read as a pixel
            // would shift row 1.
            EXPECT_EQ(textureRow(*texture, 0), expectedRow);
            EXPECT_EQ(textureRow(*texture, 1), expectedRow);
        }
    }
}

TEST(KtxLoader, BlocksKeepTheirChainAsTheDdsLoaderKeepsThem)
{
    struct Case {
        const char* name;
        std::uint32_t vkFormat, glInternalFormat, dxgiFormat;
        std::size_t blockBytes;
    };
    const Case cases[] = {
        {"BC1 RGB", 131, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 71, 8},
        {"BC1 RGBA sRGB", 134, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT, 72, 8},
        {"BC2", 135, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 74, 16},
        {"BC3", 137, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 77, 16},
        {"BC4", 139, GL_COMPRESSED_RED_RGTC1, 80, 8},
        {"BC4 signed", 140, GL_COMPRESSED_SIGNED_RED_RGTC1, 81, 8},
        {"BC5", 141, GL_COMPRESSED_RG_RGTC2, 83, 16},
        {"BC5 signed", 142, GL_COMPRESSED_SIGNED_RG_RGTC2, 84, 16},
        {"BC6H unsigned", 143, GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT, 95, 16},
        {"BC6H signed", 144, GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT, 96, 16},
        {"BC7", 145, GL_COMPRESSED_RGBA_BPTC_UNORM, 98, 16},
        {"BC7 sRGB", 146, GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM, 99, 16},
    };
    // 10x6 with four levels: 10x6, 5x3, 2x1, 1x1, each of partial blocks.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Four levels of 10x6 are all partial blocks, so their sizes rely on blockChain rounding
        // each side up.
        const std::vector<Bytes> chain = blockChain(10, 6, 4, test.blockBytes);
        ddsfile::Fields ddsFields = ddsfile::dx10(test.dxgiFormat, 10, 6);
        ddsFields.mipmapCount = 4;
        const auto reference = decodeDds(ddsfile::file(ddsFields, joined(chain)));
        ASSERT_NE(reference, nullptr) << lastLoadFailure();

        ktxfile::Ktx1Fields ktx1Fields = ktxfile::ktx1Compressed(test.glInternalFormat, 10, 6);
        ktx1Fields.levels = 4;
        ktxfile::Ktx2Fields ktx2Fields = ktx2Plain(test.vkFormat, 10, 6);
        ktx2Fields.levels = 4;
        std::vector<std::pair<std::string, std::unique_ptr<Texture>>> textures;
        textures.emplace_back("KTX 1", decodeKtx1(ktxfile::ktx1File(ktx1Fields, chain)));
        // Switching the same fields to big-endian checks that block bytes come out the same in
        // both byte orders.
        ktx1Fields.bigEndian = true;
        textures.emplace_back("KTX 1 big-endian", decodeKtx1(ktxfile::ktx1File(ktx1Fields, chain)));
        // The same chain is written stored, in Zstandard and in zlib, and must inflate to the same
        // blocks.
        for (std::uint32_t scheme : {ktxfile::none, ktxfile::zstd, ktxfile::zlib}) {
            ktx2Fields.scheme = scheme;
            textures.emplace_back("KTX 2 scheme " + std::to_string(scheme), decodeKtx2(ktxfile::ktx2File(ktx2Fields, chain)));
        }
        for (const auto& [container, texture] : textures) {
            SCOPED_TRACE(container);
            ASSERT_NE(texture, nullptr) << lastLoadFailure();
            ASSERT_TRUE(texture->compressed);
            // DXGI has no BC1 without alpha: its BC1 is the RGBA one.
            EXPECT_EQ(texture->format, test.vkFormat == 131 ? GL_COMPRESSED_RGB_S3TC_DXT1_EXT : reference->format);
            EXPECT_EQ(texture->components, reference->components);
            // All four levels are kept, down to the 1x1 level that still fills a whole block.
            EXPECT_EQ(texture->levels, 4);
            EXPECT_EQ(pixelsOf(*texture), pixelsOf(*reference));
            EXPECT_TRUE(texture->rowZeroIsTop);
        }
    }
}

// The description joins container, format name, scheme, level count and shape, and a KTX 1 file
// adds its byte order at the end.
TEST(KtxLoader, FileLayoutNamesContainerFormatSchemeLevelsAndShape)
{
    ktxfile::Ktx2Fields cube = ktx2Plain(145, 8, 8);
    cube.faces = 6;
    cube.levels = 4;
    cube.scheme = ktxfile::zstd;
    std::vector<Bytes> levels;
    for (const Bytes& level : blockChain(8, 8, 4, 16)) {
        // A cube map level holds six face images; six copies of one level give the right size.
        levels.push_back(joined({level, level, level, level, level, level}));
    }
    const auto fromCube = decodeKtx2(ktxfile::ktx2File(cube, levels));
    ASSERT_NE(fromCube, nullptr) << lastLoadFailure();
    EXPECT_EQ(fromCube->fileFormat, "KTX 2 BC7_UNORM_BLOCK, zstd, 4 levels, cube map");

    ktxfile::Ktx1Fields array = ktxfile::ktx1Compressed(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 4, 4);
    array.arrayElements = 3;
    array.bigEndian = true;
    // Three layers of one 16-byte DXT5 block make the 48-byte level.
    const auto fromArray = decodeKtx1(ktxfile::ktx1File(array, {counting(48)}));
    ASSERT_NE(fromArray, nullptr) << lastLoadFailure();
    EXPECT_EQ(fromArray->fileFormat, "KTX 1 COMPRESSED_RGBA_S3TC_DXT5, 1 level, array of 3, big-endian");
}

TEST(KtxLoader, BigEndianKtx1SwapsEachElementOfItsType)
{
    struct Case {
        const char* name;
        std::uint32_t glFormat, glType;
        int elementBytes, bytesPerPixel;
    };
    const Case cases[] = {
        {"16-bit channels", GL_RGBA, GL_UNSIGNED_SHORT, 2, 8},
        {"packed 16-bit", GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2, 2},
        {"packed 32-bit", GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, 4, 4},
        {"32-bit floats", GL_RGBA, GL_FLOAT, 4, 16},
        {"bytes", GL_RGBA, GL_UNSIGNED_BYTE, 1, 4},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A 2x2 image has 4 pixels of bytesPerPixel bytes each.
        const Bytes little = counting(static_cast<std::size_t>(4 * test.bytesPerPixel));
        Bytes big = little;
        for (std::size_t at = 0; at < big.size(); at += static_cast<std::size_t>(test.elementBytes)) {
            // Reversing each element turns little-endian data into big-endian: 16-bit bytes 0,1
            // become 1,0, and the byte case stays unchanged.
            std::reverse(big.begin() + static_cast<long>(at), big.begin() + static_cast<long>(at) + test.elementBytes);
        }
        ktxfile::Ktx1Fields fields = ktx1Plain(test.glFormat, test.glType, 2, 2);
        const auto fromLittle = decodeKtx1(ktxfile::ktx1File(fields, {little}));
        fields.bigEndian = true;
        const auto fromBig = decodeKtx1(ktxfile::ktx1File(fields, {big}));
        if (fromLittle == nullptr) {
            // A format the DDS layouts do not decode yet: both byte orders refuse it alike.
            EXPECT_EQ(fromBig, nullptr);
            continue;
        }
        ASSERT_NE(fromBig, nullptr) << lastLoadFailure();
        // After the loader swaps each element back, the big-endian file must decode to the same
        // pixels as the little-endian one.
        EXPECT_EQ(pixelsOf(*fromBig), pixelsOf(*fromLittle));
    }
}

TEST(KtxLoader, OrientationKeyTellsWhichRowIsTheTop)
{
    struct Case {
        const char* name;
        int version;
        ktxfile::KeyValues keyValues;
        bool rowZeroIsTop;
    };
    // KTX 1 takes S=r,T=u or S=r,T=d and KTX 2 takes two letters such as ru. The key name matches
    // with a capital O in KTX 1 and in any case in KTX 2, and an odd-length earlier value checks
    // that the loader skips its padding to reach the next key.
    const Case cases[] = {
        {"KTX 1 without the key", 1, {}, true},
        {"KTX 1 down", 1, {{"KTXorientation", "S=r,T=d"}}, true},
        {"KTX 1 up", 1, {{"KTXorientation", "S=r,T=u"}}, false},
        {"KTX 1 up, capital O", 1, {{"KTXOrientation", "S=r,T=u"}}, false},
        {"KTX 1 up after another key", 1, {{"KTXwriter", "a writer of odd length"}, {"KTXorientation", "S=r,T=u"}},
            false},
        {"KTX 2 without the key", 2, {{"KTXwriter", "x"}}, true},
        {"KTX 2 up", 2, {{"KTXorientation", "ru"}}, false},
        {"KTX 2 down, any case", 2, {{"ktxORIENTATION", "rd"}}, true},
        {"KTX 2 up, left", 2, {{"KTXorientation", "lu"}}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::unique_ptr<Texture> texture;
        if (test.version == 1) {
            ktxfile::Ktx1Fields fields = ktx1Plain(GL_RGBA, GL_UNSIGNED_BYTE, 2, 2);
            fields.keyValues = test.keyValues;
            texture = decodeKtx1(ktxfile::ktx1File(fields, {counting(16)}));
            fields.bigEndian = true;
            // Only KTX 1 has a byte order to switch, so the key must also be found in a big-endian
            // file.
            const auto bigEndian = decodeKtx1(ktxfile::ktx1File(fields, {counting(16)}));
            ASSERT_NE(bigEndian, nullptr) << lastLoadFailure();
            EXPECT_EQ(bigEndian->rowZeroIsTop, test.rowZeroIsTop) << "big-endian";
        } else {
            ktxfile::Ktx2Fields fields = ktx2Plain(37, 2, 2);
            fields.keyValues = test.keyValues;
            texture = decodeKtx2(ktxfile::ktx2File(fields, {counting(16)}));
        }
        ASSERT_NE(texture, nullptr) << lastLoadFailure();
        EXPECT_EQ(texture->rowZeroIsTop, test.rowZeroIsTop);
        // The rows stay as stored: the flag tells which one is the top.
        EXPECT_EQ(textureRow(*texture, 0), firstBytes(counting(16), 8));
    }
}

// The first 2x2 RGBA8 image uses seed 3 and every other image seed 5, so a texture taking any
// image but the first would differ.
TEST(KtxLoader, ArraysAndCubeMapsGiveTheFirstLayersFirstFace)
{
    const Bytes image = counting(16, 3);
    const Bytes others = counting(16 * 11, 5);
    const Bytes all = joined({image, others});
    struct Case {
        const char* name;
        std::uint32_t layers, faces;
        std::size_t images;
    };
    const Case cases[] = {
        {"array of 3", 3, 1, 3}, {"cube map", 0, 6, 6}, {"array of 2 cube maps", 2, 6, 12},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const Bytes level = firstBytes(all, 16 * test.images);
        ktxfile::Ktx1Fields ktx1 = ktx1Plain(GL_RGBA, GL_UNSIGNED_BYTE, 2, 2);
        ktx1.arrayElements = test.layers;
        ktx1.faces = test.faces;
        ktxfile::Ktx2Fields ktx2 = ktx2Plain(37, 2, 2);
        ktx2.layers = test.layers;
        ktx2.faces = test.faces;
        // In Zstandard the whole level must inflate before its first image can be taken.
        ktx2.scheme = ktxfile::zstd;
        for (const auto& texture : {decodeKtx1(ktxfile::ktx1File(ktx1, {level})), decodeKtx2(ktxfile::ktx2File(ktx2, {level}))}) {
            ASSERT_NE(texture, nullptr) << lastLoadFailure();
            EXPECT_EQ(pixelsOf(*texture), image);
        }
    }
}

// Each file breaks a container rule but holds whole data, and must still read its 16 bytes as one
// level.
TEST(KtxLoader, RuleBreakingFilesWritersMakeReadAsTheirDataSays)
{
    const Bytes pixels = counting(16);
    ktxfile::Ktx1Fields noFaces = ktx1Plain(GL_RGBA, GL_UNSIGNED_BYTE, 2, 2);
    noFaces.faces = 0;
    ktxfile::Ktx1Fields wrongTypeSize = ktx1Plain(GL_RGBA, GL_UNSIGNED_BYTE, 2, 2);
    // A glTypeSize of 4 for byte data in a big-endian file must not cause swaps in groups of 4:
    // the pixels must come out as written.
    wrongTypeSize.glTypeSize = 4;
    wrongTypeSize.bigEndian = true;
    ktxfile::Ktx1Fields depthOne = ktx1Plain(GL_RGBA, GL_UNSIGNED_BYTE, 2, 2);
    depthOne.depth = 1;
    ktxfile::Ktx1Fields noLevels = ktx1Plain(GL_RGBA, GL_UNSIGNED_BYTE, 2, 2);
    noLevels.levels = 0;
    ktxfile::Ktx1Fields blocksWithAFormat = ktxfile::ktx1Compressed(GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 4, 4);
    blocksWithAFormat.glFormat = GL_RGBA;
    ktxfile::Ktx1Fields cubeWholeLevelSize = ktx1Plain(GL_RGBA, GL_UNSIGNED_BYTE, 2, 2);
    cubeWholeLevelSize.faces = 6;
    // The single imageSize of 96 covers all six faces of 16 bytes, so the level data is 16 + 80
    // bytes.
    cubeWholeLevelSize.imageSizes = {96};
    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"numberOfFaces 0", ktxfile::ktx1File(noFaces, {pixels})},
        {"glTypeSize 4 for bytes, big-endian", ktxfile::ktx1File(wrongTypeSize, {pixels})},
        {"pixelDepth 1", ktxfile::ktx1File(depthOne, {pixels})},
        {"numberOfMipmapLevels 0", ktxfile::ktx1File(noLevels, {pixels})},
        {"cube map imageSize of all six faces", ktxfile::ktx1File(cubeWholeLevelSize, {joined({pixels, counting(80)})})},
        {"blocks with a glFormat", ktxfile::ktx1File(blocksWithAFormat, {pixels})},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto texture = decodeKtx1(test.file);
        ASSERT_NE(texture, nullptr) << lastLoadFailure();
        EXPECT_EQ(pixelsOf(*texture), pixels);
        // A stated level count of 0 still gives one level.
        EXPECT_EQ(texture->levels, 1);
    }
}

// Writers are known to store small plain levels without KTX 1's row padding, stating the
// unpadded imageSize: such a level is read unpadded. A later level that cannot be read at all
// ends the chain there and never costs the file its top level: each file gives what a file of
// the levels kept alone gives (plain pictures keep their top level only).
TEST(KtxLoader, LaterLevelsReadAsTheirImageSizeSaysOrEndTheChain)
{
    struct Case {
        const char* name;
        ktxfile::Ktx1Fields fields; // 8x8 or 4x4, 4 or 3 levels stated
        std::vector<Bytes> levels;
        int levelsKept;
    };
    // Every level's rows tight: 8x8 and 4x4 rows of these formats need no padding; the 2x2
    // and 1x1 ones do.
    const auto unpadded = [](std::uint32_t glFormat, std::uint32_t glType, std::size_t bytesPerPixel) {
        // The cases start at 8x8 with 4 levels of sides 8, 4, 2 and 1, seeded side + 2; RGB8
        // levels are then 192, 48, 12 and 3 bytes, and the 2x2 and 1x1 ones would pad to 16 and 4.
        ktxfile::Ktx1Fields fields = ktx1Plain(glFormat, glType, 8, 8);
        fields.levels = 4;
        std::vector<Bytes> levels;
        for (std::size_t side = 8; side >= 1; side /= 2) {
            levels.push_back(counting(side * side * bytesPerPixel, static_cast<int>(side) + 2));
        }
        return Case {"", fields, levels, 4};
    };
    std::vector<Case> cases;
    cases.push_back(unpadded(GL_RGB, GL_UNSIGNED_BYTE, 3));
    cases.back().name = "RGB8 unpadded";
    cases.push_back(unpadded(GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2));
    cases.back().name = "RGB565 unpadded";
    cases.push_back(unpadded(GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 2));
    cases.back().name = "RGBA4 unpadded";
    cases.push_back(unpadded(GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 2));
    cases.back().name = "RGB5A1 unpadded";
    Case missing = unpadded(GL_RGBA, GL_UNSIGNED_BYTE, 4);
    missing.name = "the last level missing";
    // Four levels are stated but only three are written, so the chain must end after three.
    missing.levels.pop_back();
    missing.levelsKept = 3;
    cases.push_back(missing);
    Case wrongSize = unpadded(GL_RGB, GL_UNSIGNED_BYTE, 3);
    wrongSize.name = "level 2's imageSize neither padded nor unpadded";
    // Level 2 of RGB8 2x2 is 12 bytes tight and 16 padded; 14 matches neither, so only levels 0
    // and 1 are kept.
    wrongSize.fields.imageSizes = {192, 48, 14, 3};
    wrongSize.levelsKept = 2;
    cases.push_back(wrongSize);
    ktxfile::Ktx1Fields dxt5 = ktxfile::ktx1Compressed(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 8, 8);
    dxt5.levels = 4;
    // DXT5 8x8 levels are 64, 16, 16 and 16 bytes; a stated 15 for level 2 ends the chain at two
    // levels.
    dxt5.imageSizes = {64, 16, 15, 16};
    cases.push_back({"blocks, level 2's imageSize wrong", dxt5, blockChain(8, 8, 4, 16), 2});

    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto texture = decodeKtx1(ktxfile::ktx1File(test.fields, test.levels));
        ASSERT_NE(texture, nullptr) << lastLoadFailure();
        // A shortened chain is not a failure, so no reason is left behind.
        EXPECT_STREQ(lastLoadFailure(), "");
        ktxfile::Ktx1Fields kept = test.fields;
        // A glType of 0 marks block data, which keeps levelsKept levels; plain data keeps only the
        // top level, so the expected file states one.
        kept.levels = test.fields.glType == 0 ? static_cast<std::uint32_t>(test.levelsKept) : 1;
        // Without stated sizes the expected file is built from the kept levels alone, the
        // reference this file must equal.
        kept.imageSizes.clear();
        const auto expected = decodeKtx1(ktxfile::ktx1File(kept,
            std::vector<Bytes>(test.levels.begin(), test.levels.begin() + kept.levels)));
        ASSERT_NE(expected, nullptr) << lastLoadFailure();
        EXPECT_EQ(texture->levels, expected->levels);
        EXPECT_EQ(pixelsOf(*texture), pixelsOf(*expected));
    }
}

// The mobile block formats in both containers, and ASTC in a DDS file as exporters write it:
// the same blocks give the same format and the same decoded top level whichever file holds them.
TEST(KtxLoader, EtcEacAndAstcBlocksReadInEveryContainer)
{
    // One constant-colour (void-extent) ASTC block: red 0x4000, green 0x8000, blue 0xC000, alpha
    // 0xFFFF; every ETC and EAC byte pattern is a valid block.
    const Bytes astcBlock = {0xFC, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x40, 0x00, 0x80, 0x00, 0xC0, 0xFF, 0xFF};
    struct Case {
        const char* name;
        std::uint32_t vkFormat, glInternalFormat, dxgiFormat;
        // readAs is the GL format a texture must report: an ETC1 block is read as ETC2 RGB8.
        int readAs;
        Bytes blocks;
    };
    const Case cases[] = {
        {"ETC1", 0, 0x8D64, 0, GL_COMPRESSED_RGB8_ETC2, counting(8)},
        {"ETC2 RGB", 147, GL_COMPRESSED_RGB8_ETC2, 0, GL_COMPRESSED_RGB8_ETC2, counting(8)},
        {"EAC R11", 153, GL_COMPRESSED_R11_EAC, 0, GL_COMPRESSED_R11_EAC, counting(8)},
        {"ASTC 4x4", 157, GL_COMPRESSED_RGBA_ASTC_4x4_KHR, 134, GL_COMPRESSED_RGBA_ASTC_4x4_KHR, astcBlock},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<std::unique_ptr<Texture>> textures;
        // A 4x4 image is exactly one block in every container.
        textures.push_back(decodeKtx1(ktxfile::ktx1File(ktxfile::ktx1Compressed(test.glInternalFormat, 4, 4), {test.blocks})));
        if (test.vkFormat != 0) {
            textures.push_back(decodeKtx2(ktxfile::ktx2File(ktx2Plain(test.vkFormat, 4, 4), {test.blocks})));
        }
        if (test.dxgiFormat != 0) {
            // DXGI format 134 is how the DDS holds ASTC 4x4 in this test, and only that case has a
            // DDS form.
            textures.push_back(loadBytes<DdsLoader>(ddsfile::file(ddsfile::dx10(test.dxgiFormat, 4, 4), test.blocks)));
        }
        std::vector<Bytes> decoded;
        for (const auto& texture : textures) {
            ASSERT_NE(texture, nullptr) << lastLoadFailure();
            EXPECT_EQ(texture->format, test.readAs);
            // Every texture here is compressed, so each is decoded to its top level for
            // comparison.
            const auto topLevel = static_cast<const CompressedTexture&>(*texture).decodeTopLevel();
            ASSERT_NE(topLevel, nullptr) << lastLoadFailure();
            decoded.push_back(pixelsOf(*topLevel));
        }
        // Every container must give the same decoded pixels as the first.
        for (const Bytes& pixels : decoded) {
            EXPECT_EQ(pixels, decoded.front());
        }
    }
    const auto astc = decodeKtx2(ktxfile::ktx2File(ktx2Plain(157, 4, 4), {astcBlock}));
    const auto astcTop = static_cast<const CompressedTexture&>(*astc).decodeTopLevel();
    // The void-extent block's 16-bit channels scale to 8 bits rounded: 0x4000 × 255 / 65535 =
    // 63.75 gives 64, 0x8000 gives 127.5, rounded to 128, and 0xC000 gives 191.25, rounded to 191.
    EXPECT_EQ(Bytes(astcTop->pixels, astcTop->pixels + 4), (Bytes {64, 128, 191, 255}));
}

namespace {

// Changes the 64-bit field at `at` of a KTX 2 file.
Bytes withU64(Bytes file, std::size_t at, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i) {
        // The value is written low byte first, as KTX 2 stores its fields.
        file[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
    }
    return file;
}

std::uint64_t u64At(const Bytes& file, std::size_t at)
{
    std::uint64_t value = 0;
    // Reading from byte 7 down makes byte 0 the lowest, the inverse of withU64.
    for (int i = 7; i >= 0; --i) {
        value = value << 8 | file[at + static_cast<std::size_t>(i)];
    }
    return value;
}

// Each refusal pairs a file with the loader version that must refuse it, and the reason that must
// begin the load failure message.
struct Refusal {
    std::string name;
    int version;
    Bytes file;
    std::string reason;
};

std::vector<Refusal> ktx1Refusals()
{
    const Bytes pixels = counting(16);
    const auto plain = [] { return ktx1Plain(GL_RGBA, GL_UNSIGNED_BYTE, 2, 2); };
    std::vector<Refusal> refusals;
    const auto add = [&refusals](std::string name, const ktxfile::Ktx1Fields& fields, const std::vector<Bytes>& levels,
                         std::string reason) {
        refusals.push_back({std::move(name), 1, ktxfile::ktx1File(fields, levels), std::move(reason)});
    };
    ktxfile::Ktx1Fields fields = plain();
    fields.height = 0;
    // A height of 0 makes a 1D texture, which is refused before any size check.
    add("1D", fields, {pixels}, "the KTX 1 file holds a 1D texture (pixelHeight 0); only 2D and 3D textures are read");
    fields = plain();
    fields.depth = 2;
    // A depth of 2 needs two 16-byte slices, but only one is written.
    add("3D level short of its second slice", fields, {pixels},
        "KTX 1 level 0 needs 2 images of 16 bytes and the file holds 16");
    fields.faces = 6;
    // The 192 bytes give six faces two slices each, so the data is whole and the depth alone is
    // refused.
    add("cube map of 3D faces", fields, {counting(192)}, "the KTX 1 cube map's pixelDepth is 2; cube faces are 2D");
    fields = plain();
    fields.faces = 3;
    add("3 faces", fields, {pixels}, "the KTX 1 numberOfFaces is 3; a file holds 1 face or 6");
    fields = plain();
    fields.faces = 6;
    fields.width = 4;
    // Six 4x2 RGBA8 faces are 6 × 32 = 192 bytes, so only the oblong shape is refused.
    add("cube of oblong faces", fields, {counting(192)}, "the KTX 1 cube map's faces are 4x2; cube faces are square");
    fields = plain();
    fields.levels = 3;
    // A 2x2 image has levels 2x2 and 1x1 only.
    add("more levels than 2x2 has", fields, {pixels, pixels, pixels},
        "the KTX 1 numberOfMipmapLevels is 3 and a 2x2 image has at most 2");
    fields = plain();
    fields.imageSizes = {12};
    add("imageSize short of the level", fields, {pixels},
        "the KTX 1 imageSize of level 0 is 12 and its 2x2 images need 16");
    add("level cut short", plain(), {firstBytes(pixels, 12)},
        "KTX 1 level 0 needs 1 images of 16 bytes and the file holds 12");
    fields = plain();
    fields.arrayElements = 0x40000000;
    // 0x40000000 layers is 1073741824; at 16 bytes each the need is 2^34 bytes, past 32 bits, yet
    // the message still reports the layer count and image size.
    add("array of a billion layers", fields, {pixels},
        "KTX 1 level 0 needs 1073741824 images of 16 bytes and the file holds 16");
    fields = plain();
    fields.width = 16385;
    add("too wide", fields, {pixels}, "the image is 16385x2 and the limit is 16384 per side");
    add("integer format", ktx1Plain(GL_RGBA_INTEGER, GL_UNSIGNED_BYTE, 2, 2), {pixels},
        "integer formats are not supported: the KTX file has glFormat 0x8D99 glType 0x1401");
    add("PVRTC", ktxfile::ktx1Compressed(GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 8, 8), {counting(32)},
        "PVRTC data is not supported");
    add("unknown compressed format", ktxfile::ktx1Compressed(0x1234, 4, 4), {pixels},
        "the KTX 1 compressed glInternalFormat 0x1234 is not supported");
    add("unknown plain format", ktx1Plain(GL_RGBA, GL_UNSIGNED_INT, 2, 2), {counting(64)},
        "the KTX 1 glFormat 0x1908 glType 0x1405 is not supported");
    // A glFormat of 0 normally marks block data, but a set glType means plain data, so the pair is
    // refused as mixed.
    add("half a compressed format", ktx1Plain(0, GL_UNSIGNED_BYTE, 2, 2), {pixels},
        "the KTX 1 glFormat 0x0000 glType 0x1401 mixes compressed and plain data");
    fields = plain();
    fields.keyValues = {{"KTXorientation", "S=r,T=u"}};
    Bytes keyValuesPastTheEnd = ktxfile::ktx1File(fields, {pixels});
    // Byte 60 is the lowest byte of bytesOfKeyValueData in this little-endian file, making it 255,
    // while the 48 bytes after the header are the 28-byte key and value block plus the 4-byte
    // imageSize and 16 pixels.
    keyValuesPastTheEnd[60] = 0xFF;
    refusals.push_back({"bytesOfKeyValueData past the end", 1, keyValuesPastTheEnd,
        "the KTX 1 bytesOfKeyValueData is 255 and the file holds 48 bytes after the header"});
    Bytes badByteOrder = ktxfile::ktx1File(plain(), {pixels});
    // The endianness field starts at byte 12; changing its first byte makes the field read
    // 0x04030202, which matches neither byte order.
    badByteOrder[12] = 0x02;
    refusals.push_back({"neither byte order", 1, badByteOrder, "the KTX 1 endianness field is 0x04030202, neither byte order"});
    // Forty bytes stop partway through the 64-byte header.
    refusals.push_back({"header cut", 1, firstBytes(ktxfile::ktx1File(plain(), {pixels}), 40),
        "the KTX 1 header ends at byte 40 of 64"});
    refusals.push_back({"KTX 2 named .ktx", 1, ktxfile::ktx2File(ktx2Plain(37, 2, 2), {pixels}), "the file is KTX 2, not KTX 1"});
    refusals.push_back({"not KTX", 1, ddsfile::file(ddsfile::dx10(28, 2, 2), pixels),
        "not a KTX 1 file: it does not start with the KTX 1 identifier"});
    return refusals;
}

std::vector<Refusal> ktx2Refusals()
{
    const Bytes pixels = counting(16);
    std::vector<Refusal> refusals;
    const auto add = [&refusals](std::string name, const ktxfile::Ktx2Fields& fields, const std::vector<Bytes>& levels,
                         std::string reason) {
        refusals.push_back({std::move(name), 2, ktxfile::ktx2File(fields, levels), std::move(reason)});
    };
    // With a vkFormat of 0, the colour model picks the Basis Universal kind: 166 is read as UASTC
    // and 163 as ETC1S, as these messages name them.
    ktxfile::Ktx2Fields fields = ktx2Plain(0, 4, 4);
    fields.colorModel = 166;
    // A 4x4 UASTC image is one 16-byte block, and only 12 bytes are given.
    add("UASTC short of its block", fields, {firstBytes(pixels, 12)}, "KTX 2 level 0 holds 12 bytes and its 4x4 images need 16");
    fields.scheme = ktxfile::zstd;
    // Under Zstandard, the message names the size the level index states for the inflated level.
    add("UASTC in Zstandard short of its block", fields, {firstBytes(pixels, 12)},
        "the KTX 2 level index states 12 bytes for level 0 and its 4x4 images need 16");
    fields = ktx2Plain(0, 4, 4);
    fields.colorModel = 163;
    fields.scheme = ktxfile::basisLz;
    // BasisLZ needs global data of at least 40 bytes for its header and one image description; the
    // file holds none.
    add("BasisLZ without its global data", fields, {pixels},
        "the BasisLZ global data holds 0 bytes and its header and 1 image descriptions need 40");
    fields.colorModel = 166;
    add("BasisLZ holding UASTC", fields, {pixels},
        "BasisLZ supercompression holds ETC1S data and the file's vkFormat is 0, colour model 166");
    fields.colorModel = 163;
    fields.scheme = ktxfile::none;
    add("ETC1S without BasisLZ", fields, {pixels},
        "Basis Universal ETC1S data needs BasisLZ supercompression and the supercompressionScheme is 0");
    fields.colorModel = 1;
    add("UNDEFINED plain", fields, {pixels}, "the KTX 2 vkFormat is 0 (UNDEFINED) and the colour model 1 is not supported");
    fields = ktx2Plain(37, 2, 2);
    // Scheme 4 is outside the known schemes, so the file is refused.
    fields.scheme = 4;
    add("unknown scheme", fields, {pixels}, "the KTX 2 supercompressionScheme 4 is not supported");
    add("PVRTC", ktx2Plain(1000054000, 8, 8), {counting(32)}, "PVRTC data is not supported");
    add("integer", ktx2Plain(41, 2, 2), {pixels}, "integer formats are not supported: the KTX format is R8G8B8A8_UINT");
    add("scaled", ktx2Plain(39, 2, 2), {pixels}, "integer formats are not supported: the KTX format is R8G8B8A8_USCALED");
    add("depth", ktx2Plain(126, 2, 2), {pixels}, "the KTX format D32_SFLOAT is not supported");
    add("ASTC HDR", ktx2Plain(1000066000, 4, 4), {pixels}, "ASTC HDR blocks are not supported");
    // A VkFormat with no name in the table is reported by its number.
    add("VkFormat past the table", ktx2Plain(999, 4, 4), {pixels}, "the KTX format VkFormat 999 is not supported");
    fields = ktx2Plain(37, 2, 2);
    fields.depth = 4;
    // A 2x2x4 RGBA8 volume needs 4 × 16 = 64 bytes, and only 48 are given.
    add("3D level short of its slices", fields, {counting(48)}, "KTX 2 level 0 holds 48 bytes and its 2x2 images need 64");
    fields.depth = 16385;
    add("deeper than the limit", fields, {counting(64)}, "the KTX 2 pixelDepth is 16385 and the limit is 16384");
    fields.depth = 2;
    fields.levels = 3;
    fields.width = 1;
    fields.height = 1;
    // A 1x1x2 volume has only levels 1x1x2 and 1x1x1, since the depth too halves per level.
    add("levelCount past the 1x1x2 volume's", fields, {counting(8), counting(4), counting(4)},
        "the KTX 2 levelCount is 3 and a 1x1x2 image has at most 2");
    fields = ktx2Plain(37, 2, 2);
    fields.faces = 2;
    add("2 faces", fields, {counting(32)}, "the KTX 2 faceCount is 2; a file holds 1 face or 6");
    fields = ktx2Plain(37, 2, 2);
    fields.levels = 5;
    add("levelCount past 1x1", fields, {pixels, pixels, pixels, pixels, pixels},
        "the KTX 2 levelCount is 5 and a 2x2 image has at most 2");
    add("level short of its images", ktx2Plain(37, 2, 2), {firstBytes(pixels, 12)},
        "KTX 2 level 0 holds 12 bytes and its 2x2 images need 16");

    const Bytes valid = ktxfile::ktx2File(ktx2Plain(37, 2, 2), {pixels});
    // The first index entry holds the level's offset, then its length at +8 and its inflated
    // length at +16; an offset of 2^40 lies far past the file.
    refusals.push_back({"level index past the end", 2, withU64(valid, ktxfile::ktx2LevelIndex, 1ull << 40),
        "the KTX 2 level index gives level 0 16 bytes at byte 1099511627776 and the file holds " +
            std::to_string(valid.size())});
    // A length of 2^64 - 1 would wrap any offset + length sum, yet it must still be refused with
    // the offset intact.
    refusals.push_back({"level length past the end", 2, withU64(valid, ktxfile::ktx2LevelIndex + 8, ~0ull),
        "the KTX 2 level index gives level 0 18446744073709551615 bytes at byte " +
            std::to_string(u64At(valid, ktxfile::ktx2LevelIndex)) + " and the file holds " + std::to_string(valid.size())});
    // Cutting 10 bytes into the single 24-byte index entry.
    refusals.push_back({"index cut", 2, firstBytes(valid, ktxfile::ktx2LevelIndex + 10), "the KTX 2 level index ends at byte 10 of 24"});
    refusals.push_back({"KTX 1 named .ktx2", 2, ktxfile::ktx1File(ktx1Plain(GL_RGBA, GL_UNSIGNED_BYTE, 2, 2), {pixels}),
        "the file is KTX 1, not KTX 2"});

    fields = ktx2Plain(37, 2, 2);
    fields.layers = 0xFFFFFFFF;
    fields.faces = 6;
    fields.width = 2;
    // 0xFFFFFFFF layers × 6 faces × 16 bytes = 412316860320, which must be computed without
    // wrapping 64 bits.
    add("four billion cube maps", fields, {pixels}, "KTX 2 level 0 holds 16 bytes and its 2x2 images need 412316860320");
    for (std::uint32_t scheme : {ktxfile::zstd, ktxfile::zlib}) {
        const std::string name = scheme == ktxfile::zstd ? "Zstandard" : "zlib";
        fields = ktx2Plain(37, 2, 2);
        fields.scheme = scheme;
        const Bytes compressed = ktxfile::ktx2File(fields, {pixels});
        // The inflated length at entry offset +16 is set to 2^33 = 8589934592, against the 16
        // bytes a 2x2 image needs.
        refusals.push_back({name + " stated size wrong", 2, withU64(compressed, ktxfile::ktx2LevelIndex + 16, 1ull << 33),
            "the KTX 2 level index states 8589934592 bytes for level 0 and its 2x2 images need 16"});
        add(name + " inflating past", fields, {counting(4096)}, "");
        // The 4096 bytes stay compressed, but the stated inflated size becomes 16, so inflation
        // overruns it.
        refusals.back().file = withU64(refusals.back().file, ktxfile::ktx2LevelIndex + 16, 16);
        refusals.back().reason = "the " + name + " data of KTX 2 level 0 inflates past its stated 16 bytes";
        add(name + " ending early", fields, {firstBytes(pixels, 8)}, "");
        // Only 8 bytes were compressed, but 16 are stated, so the stream ends early.
        refusals.back().file = withU64(refusals.back().file, ktxfile::ktx2LevelIndex + 16, 16);
        refusals.back().reason = "the " + name + " data of KTX 2 level 0 ends after 8 of its 16 bytes";
        Bytes garbage = compressed;
        const std::size_t start = static_cast<std::size_t>(u64At(compressed, ktxfile::ktx2LevelIndex));
        // The level bytes from the level's offset to the end of the file are overwritten with
        // 0xA5; the reason continues with the library's own words, so only its start is compared.
        std::fill(garbage.begin() + static_cast<long>(start), garbage.end(), 0xA5);
        refusals.push_back({name + " corrupt", 2, garbage, "the " + name + " data of KTX 2 level 0 is corrupt: "});

        // Whatever the call reads of a level, all of it must inflate: the faces and layers
        // past the first, and the levels a plain picture does not keep.
        const auto inflatingTo = [&](std::string caseName, ktxfile::Ktx2Fields shape, std::vector<Bytes> levels,
                                     int shortLevel, std::uint64_t stated, std::string reason) {
            shape.scheme = scheme;
            add(name + " " + caseName, shape, levels, "");
            // Each index entry is 24 bytes, so the inflated length of level shortLevel lies at 24
            // × shortLevel + 16.
            refusals.back().file = withU64(refusals.back().file, ktxfile::ktx2LevelIndex + 24 * shortLevel + 16, stated);
            refusals.back().reason = "the " + name + " data of KTX 2 level " + std::to_string(shortLevel) + " " + reason;
        };
        fields = ktx2Plain(37, 2, 2);
        fields.faces = 6;
        // Six faces of 16 bytes need 96, but only 80 bytes were compressed.
        inflatingTo("cube map of 80 bytes", fields, {counting(80)}, 0, 96, "ends after 80 of its 96 bytes");
        fields = ktx2Plain(37, 2, 2);
        fields.layers = 2;
        inflatingTo("array of 16 bytes", fields, {pixels}, 0, 32, "ends after 16 of its 32 bytes");
        fields = ktx2Plain(37, 2, 2);
        fields.levels = 2;
        // The 1x1 second level needs 4 bytes and inflates to 2, and it is refused even though a
        // plain texture keeps only the top level.
        inflatingTo("second level short", fields, {pixels, firstBytes(pixels, 2)}, 1, 4, "ends after 2 of its 4 bytes");
        fields = ktx2Plain(37, 2, 2);
        fields.layers = 0xFFFFFFFF;
        // 0xFFFFFFFF layers of 16 bytes state 68719476720 bytes, and the reason then takes the
        // compressed length written into the file.
        inflatingTo("four billion layers", fields, {pixels}, 0, 0xFFFFFFFFull * 16, "is ");
        const std::uint64_t length = u64At(refusals.back().file, ktxfile::ktx2LevelIndex + 8);
        refusals.back().reason += std::to_string(length) + " bytes and cannot inflate to the 68719476720 bytes stated";
    }
    // zlib's stream ends with the Adler-32 of what it inflates to: without it, or with a wrong
    // one, the level is refused.
    fields = ktx2Plain(37, 2, 2);
    fields.scheme = ktxfile::zlib;
    const Bytes zlibLevel = ktxfile::ktx2File(fields, {pixels});
    // The offset plus the length is where the zlib stream ends, and its last 4 bytes are the
    // Adler-32.
    const std::size_t checksumEnd = static_cast<std::size_t>(u64At(zlibLevel, ktxfile::ktx2LevelIndex)
        + u64At(zlibLevel, ktxfile::ktx2LevelIndex + 8));
    // Shortening the stated length by 4 drops the whole checksum from the level.
    Bytes withoutChecksum = withU64(zlibLevel, ktxfile::ktx2LevelIndex + 8, u64At(zlibLevel, ktxfile::ktx2LevelIndex + 8) - 4);
    refusals.push_back({"zlib without its Adler-32", 2, withoutChecksum,
        "the zlib data of KTX 2 level 0 ends before its stream ends with the Adler-32 checksum"});
    Bytes wrongChecksum = zlibLevel;
    // Flipping the lowest bit of the checksum's last byte leaves the data whole but the check
    // wrong, which zlib reports as an incorrect data check.
    wrongChecksum[checksumEnd - 1] ^= 0x01;
    refusals.push_back({"zlib with a wrong Adler-32", 2, wrongChecksum,
        "the zlib data of KTX 2 level 0 is corrupt: incorrect data check"});
    return refusals;
}

} // namespace

TEST(KtxLoader, RefusalsSayWhy)
{
    std::vector<Refusal> refusals = ktx1Refusals();
    for (Refusal& refusal : ktx2Refusals()) {
        refusals.push_back(std::move(refusal));
    }
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        // Each file goes to the loader of its stated version, even where it holds the other
        // version's data.
        const auto texture = refusal.version == 1 ? decodeKtx1(refusal.file) : decodeKtx2(refusal.file);
        EXPECT_EQ(texture, nullptr);
        // Reasons that end in a library's own words are compared up to them.
        EXPECT_EQ(std::string(lastLoadFailure()).substr(0, refusal.reason.size()), refusal.reason);
    }
}

// The whole file is refused as a texture is; the headers alone refuse it with the same reason
// unless the fault lies in level data, which only a decode reads.
TEST(KtxLoader, HeadersAloneRefuseHeaderFaultsWithTheDecodesReason)
{
    std::vector<Refusal> refusals = ktx1Refusals();
    for (Refusal& refusal : ktx2Refusals()) {
        refusals.push_back(std::move(refusal));
    }
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        // The file is wrapped under the name refused and an int size, as the header readers take
        // it.
        FileData file("refused", refusal.file.data(), static_cast<int>(refusal.file.size()));
        const bool ktx1 = refusal.version == 1;
        // Decoding the whole file must refuse it just as the texture loader did.
        EXPECT_EQ((ktx1 ? ktx::decodeKtx1Image : ktx::decodeKtx2Image)(file, ImagePart::wholeFile), nullptr);
        const std::string reason = lastLoadFailure();
        // Faults found only while reading or inflating level data are told apart by their wording.
        const bool inLevelData = reason.find("inflates past") != std::string::npos
            || reason.find("ends after") != std::string::npos || reason.find("is corrupt") != std::string::npos
            || reason.find("Adler-32") != std::string::npos;
        ImageInfo info;
        // A headers-only read succeeds exactly when the fault lies in level data, and fails for
        // every header fault.
        EXPECT_EQ((ktx1 ? ktx::readKtx1Info : ktx::readKtx2Info)(file, info), inLevelData);
        if (!inLevelData) {
            // A header fault must leave the same reason as the full decode.
            EXPECT_EQ(lastLoadFailure(), reason);
        }
    }
}

// A KTX 2 level index states every level, so a cut anywhere is refused, naming the part it cut;
// KTX 1 finds its levels one after another, and a cut past the top level keeps the levels that
// are whole, as a short DDS chain does.
TEST(KtxLoader, CutFilesAreRefusedUntilTheirTopLevelIsWholeInKtx1AndEveryLevelInKtx2)
{
    ktxfile::Ktx1Fields ktx1 = ktxfile::ktx1Compressed(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 8, 8);
    ktx1.levels = 4;
    ktxfile::Ktx2Fields ktx2 = ktx2Plain(137, 8, 8);
    ktx2.levels = 4;
    const std::vector<Bytes> chain = blockChain(8, 8, 4, 16);
    const Bytes ktx2File = ktxfile::ktx2File(ktx2, chain);
    // The 80-byte header, the level index of 24 bytes a level, then the levels, the top one
    // last: its entry is the first checked against the file.
    const std::size_t indexEnd = ktxfile::ktx2LevelIndex + 24 * chain.size();
    const std::string topLevelAt = std::to_string(u64At(ktx2File, ktxfile::ktx2LevelIndex));
    // Every length short of the whole file is refused, from an empty buffer up.
    for (std::size_t length = 0; length < ktx2File.size(); ++length) {
        SCOPED_TRACE(std::to_string(length) + " bytes of KTX 2");
        EXPECT_EQ(decodeKtx2(firstBytes(ktx2File, length)), nullptr);
        // Lengths inside the header name the header, lengths inside the index name the index, and
        // any later length fails the top level's offset and size check against the file size.
        const std::string reason = length < ktxfile::ktx2LevelIndex
            ? "the KTX 2 header ends at byte " + std::to_string(length) + " of 80"
            : length < indexEnd
            ? "the KTX 2 level index ends at byte " + std::to_string(length - ktxfile::ktx2LevelIndex) + " of "
                + std::to_string(indexEnd - ktxfile::ktx2LevelIndex)
            : "the KTX 2 level index gives level 0 " + std::to_string(chain[0].size()) + " bytes at byte " + topLevelAt
                + " and the file holds " + std::to_string(length);
        EXPECT_EQ(lastLoadFailure(), reason);
    }
    const Bytes ktx1File = ktxfile::ktx1File(ktx1, chain);
    // Where each level ends: the 64-byte header, then each level's imageSize and blocks.
    std::vector<std::size_t> levelEnds;
    std::size_t end = 64;
    for (const Bytes& level : chain) {
        // DXT5 8x8 levels are 64, 16, 16 and 16 bytes, so levels end at 132, 152, 172 and 192.
        end += 4 + level.size();
        levelEnds.push_back(end);
    }
    ASSERT_EQ(levelEnds.back(), ktx1File.size());
    for (std::size_t length = 0; length <= ktx1File.size(); ++length) {
        SCOPED_TRACE(std::to_string(length) + " bytes");
        const auto texture = decodeKtx1(firstBytes(ktx1File, length));
        // upper_bound counts the level ends at or below the length: 151 bytes keep 1 level and 152
        // keep 2.
        const auto whole = static_cast<int>(std::upper_bound(levelEnds.begin(), levelEnds.end(), length) - levelEnds.begin());
        if (whole == 0) {
            EXPECT_EQ(texture, nullptr);
            // Each level is its 4-byte imageSize, then its images.
            const std::string reason = length < 64 ? "the KTX 1 header ends at byte " + std::to_string(length) + " of 64"
                : length < 68 ? "the KTX 1 file ends before level 0 of 4"
                : "KTX 1 level 0 needs 1 images of " + std::to_string(chain[0].size())
                    + " bytes and the file holds " + std::to_string(length - 68);
            EXPECT_EQ(lastLoadFailure(), reason);
            continue;
        }
        ASSERT_NE(texture, nullptr) << lastLoadFailure();
        EXPECT_EQ(texture->levels, whole);
        // The texture holds exactly the whole levels, in order.
        EXPECT_EQ(pixelsOf(*texture), joined(std::vector<Bytes>(chain.begin(), chain.begin() + whole)));
    }
}
