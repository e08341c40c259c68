// KTX 1 and KTX 2 files as the picture model, built by tools/imagefiles: arrays, cube map
// arrays and 3D textures with their levels, plain and blocks, stored, in Zstandard and in zlib.
// loadImage gives every layer, face, slice and level with the bytes written; a texture holds a
// volume's first slice; the headers alone give the info of the whole decode; the formats keep
// their sRGB identity while textures hold the UNORM twin.
#include "KtxFile.h"
#include "LoaderTestBytes.h"
#include "TestBytes.h"
#include "ktx/WholeFileChecks.h"

#include "CompressedTexture.h"
#include "Image.h"
#include "LoadFailure.h"
#include "LoaderRegistry.h"
#include "Texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace glintvale;
using namespace imagefiles;

namespace {

// rgba8 and bc7 hold 4 components and rgb8 and dxt1 hold 3, as the whole-file test expects; dxt1
// and bc7 are stored as 4x4 blocks.
enum class Kind { rgba8, rgb8, dxt1, bc7 };

struct Case {
    const char* name;
    int version;
    Kind kind;
    std::uint32_t scheme; // of KTX 2
    // faces is 1 or 6. A layers value of 0 is counted as one layer wherever the tests loop over
    // layers or check the info.
    int width, height, depth, levels, faces, layers; // layers 0: not an array
    const char* fileFormat;
};

int side(int size, int level)
{
    // Each level halves a side and stops at 1: side 6 gives 6, 3 and 1 for levels 0, 1 and 2.
    return std::max(size >> level, 1);
}

// Bytes of one slice of a level as the picture keeps it, and as the file stores it: KTX 1
// pads plain rows to 4 bytes.
std::size_t sliceBytes(const Case& test, int level, bool stored)
{
    const int width = side(test.width, level);
    const int height = side(test.height, level);
    // Partial blocks round up: a 6x4 level is 2x1 blocks, and its 3x2 level is still 1 block.
    const std::size_t blocks = static_cast<std::size_t>((width + 3) / 4) * ((height + 3) / 4);
    switch (test.kind) {
    case Kind::dxt1: return blocks * 8;
    case Kind::bc7: return blocks * 16;
    case Kind::rgba8: return static_cast<std::size_t>(width) * height * 4;
    case Kind::rgb8: break;
    }
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    // Only stored KTX 1 rgb8 rows are padded: a 6-pixel row of 18 bytes is stored as 20, so a 6x4
    // slice is 80 bytes in the file and 72 in the picture.
    return (stored && test.version == 1 ? (row + 3) / 4 * 4 : row) * static_cast<std::size_t>(height);
}

// The picture of one face of one layer's level, all its slices: bytes no other image has.
Bytes picture(const Case& test, int level, int layer, int face)
{
    // The bytes cover every slice of the level, and the depth halves with it: the 4x4x4 RGBA8
    // volume at level 1 is 2x2x2, so 16 × 2 = 32 bytes.
    const std::size_t bytes = sliceBytes(test, level, false) * static_cast<std::size_t>(side(test.depth, level));
    // The seed 1 + level·100 + layer·10 + face differs for every image of the listed cases, which
    // have at most 5 levels, 3 layers and 6 faces, so a mixed-up layer, face or level would show.
    return noiseBytes(bytes, static_cast<unsigned>(1 + level * 100 + layer * 10 + face));
}

// The same picture as the file stores it.
Bytes stored(const Case& test, int level, int layer, int face)
{
    const Bytes tight = picture(test, level, layer, face);
    // Every other layout stores exactly the bytes the picture holds.
    if (test.kind != Kind::rgb8 || test.version != 1) {
        return tight;
    }
    const std::size_t row = static_cast<std::size_t>(side(test.width, level)) * 3;
    Bytes padded;
    // Rows of all slices are padded alike, each to a multiple of 4 with 0xEE filler; a 3-pixel row
    // of 9 bytes becomes 12, so the filler must never reach the loaded picture.
    for (std::size_t at = 0; at < tight.size(); at += row) {
        padded.insert(padded.end(), tight.begin() + static_cast<long>(at), tight.begin() + static_cast<long>(at + row));
        padded.resize((padded.size() + 3) / 4 * 4, 0xEE);
    }
    return padded;
}

Bytes fileOf(const Case& test)
{
    std::vector<Bytes> levels;
    for (int level = 0; level < test.levels; ++level) {
        Bytes bytes;
        // Within a level, each layer holds all its faces, and each face holds all its slices one
        // after another, which is the order both file builders are given.
        for (int layer = 0; layer < std::max(test.layers, 1); ++layer) {
            for (int face = 0; face < test.faces; ++face) {
                const Bytes image = stored(test, level, layer, face);
                bytes.insert(bytes.end(), image.begin(), image.end());
            }
        }
        levels.push_back(bytes);
    }
    const auto width = static_cast<std::uint32_t>(test.width);
    const auto height = static_cast<std::uint32_t>(test.height);
    if (test.version == 1) {
        // Plain formats start from default fields and block data from ktx1Compressed; only rgb8
        // then overrides the plain format, so rgba8 keeps the default one.
        ktxfile::Ktx1Fields fields = test.kind == Kind::dxt1 ? ktxfile::ktx1Compressed(GL_COMPRESSED_RGB_S3TC_DXT1_EXT, width, height)
                                                             : ktxfile::Ktx1Fields();
        if (test.kind == Kind::rgb8) {
            fields.glFormat = fields.glBaseInternalFormat = ktxfile::glRgb;
        }
        fields.width = width;
        fields.height = height;
        fields.depth = static_cast<std::uint32_t>(test.depth);
        fields.levels = static_cast<std::uint32_t>(test.levels);
        fields.faces = static_cast<std::uint32_t>(test.faces);
        // An arrayElements of 0 writes a file that is not an array, matching the case table.
        fields.arrayElements = static_cast<std::uint32_t>(test.layers);
        return ktxfile::ktx1File(fields, levels);
    }
    ktxfile::Ktx2Fields fields;
    // These four VkFormat values are the ones the KTX 2 cases expect to see named R8G8B8A8_UNORM,
    // R8G8B8_UNORM, BC1_RGB_UNORM_BLOCK and BC7_UNORM_BLOCK.
    fields.vkFormat = test.kind == Kind::rgba8 ? 37 : test.kind == Kind::rgb8 ? 23 : test.kind == Kind::dxt1 ? 131 : 145;
    fields.width = width;
    fields.height = height;
    fields.depth = static_cast<std::uint32_t>(test.depth);
    fields.levels = static_cast<std::uint32_t>(test.levels);
    fields.faces = static_cast<std::uint32_t>(test.faces);
    fields.layers = static_cast<std::uint32_t>(test.layers);
    // The scheme is used only by KTX 2; the KTX 1 cases are all given none.
    fields.scheme = test.scheme;
    return ktxfile::ktx2File(fields, levels);
}

// Each row gives name, version, kind, scheme, width, height, depth, levels, faces, layers and the
// expected description. The 8x4x16 volume has 5 levels because its depth reaches 1 only at level
// 4, while its width is already 1 at level 3.
const Case cases[] = {
    {"KTX 1 RGB8 array of 3, padded rows", 1, Kind::rgb8, ktxfile::none, 6, 4, 1, 3, 1, 3,
        "KTX 1 RGB/UNSIGNED_BYTE, 3 levels, array of 3"},
    {"KTX 1 DXT1 array of 2 cube maps", 1, Kind::dxt1, ktxfile::none, 8, 8, 1, 2, 6, 2,
        "KTX 1 COMPRESSED_RGB_S3TC_DXT1, 2 levels, cube map, array of 2"},
    {"KTX 1 RGBA8 volume", 1, Kind::rgba8, ktxfile::none, 4, 4, 4, 3, 1, 0,
        "KTX 1 RGBA/UNSIGNED_BYTE, 3 levels, volume of 4 slices"},
    {"KTX 1 DXT1 volume deeper than wide", 1, Kind::dxt1, ktxfile::none, 8, 4, 16, 5, 1, 0,
        "KTX 1 COMPRESSED_RGB_S3TC_DXT1, 5 levels, volume of 16 slices"},
    {"KTX 1 RGB8 volume, padded rows", 1, Kind::rgb8, ktxfile::none, 3, 2, 3, 2, 1, 0,
        "KTX 1 RGB/UNSIGNED_BYTE, 2 levels, volume of 3 slices"},
    {"KTX 2 RGBA8 volume", 2, Kind::rgba8, ktxfile::none, 5, 3, 6, 3, 1, 0,
        "KTX 2 R8G8B8A8_UNORM, 3 levels, volume of 6 slices"},
    {"KTX 2 BC7 volume in Zstandard", 2, Kind::bc7, ktxfile::zstd, 8, 8, 2, 4, 1, 0,
        "KTX 2 BC7_UNORM_BLOCK, zstd, 4 levels, volume of 2 slices"},
    {"KTX 2 RGB8 volume in zlib", 2, Kind::rgb8, ktxfile::zlib, 4, 4, 4, 3, 1, 0,
        "KTX 2 R8G8B8_UNORM, zlib, 3 levels, volume of 4 slices"},
    {"KTX 2 array of 2 volumes", 2, Kind::dxt1, ktxfile::none, 4, 4, 2, 2, 1, 2,
        "KTX 2 BC1_RGB_UNORM_BLOCK, 2 levels, volume of 2 slices, array of 2"},
    {"KTX 2 DXT1 array of 3 in zlib", 2, Kind::dxt1, ktxfile::zlib, 8, 4, 1, 2, 1, 3,
        "KTX 2 BC1_RGB_UNORM_BLOCK, zlib, 2 levels, array of 3"},
    {"KTX 2 RGBA8 array of 2 cube maps in Zstandard", 2, Kind::rgba8, ktxfile::zstd, 2, 2, 1, 2, 6, 2,
        "KTX 2 R8G8B8A8_UNORM, zstd, 2 levels, cube map, array of 2"},
    {"KTX 2 pixelDepth 1 is 2D", 2, Kind::rgba8, ktxfile::none, 2, 2, 1, 1, 1, 0, "KTX 2 R8G8B8A8_UNORM, 1 level"},
};

} // namespace

TEST(KtxImage, WholeFileGivesEveryLayerFaceSliceAndLevelAsWritten)
{
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const Bytes file = fileOf(test);
        // The file name's extension matches the version, since the loaders tell KTX 1 and KTX 2
        // apart by name as well as by content.
        const std::unique_ptr<Image> image = wholeFileChecked(file, test.version == 1 ? "whole.ktx" : "whole.ktx2");
        ASSERT_NE(image, nullptr);
        const ImageInfo& info = image->info();
        EXPECT_EQ(info.width, test.width);
        EXPECT_EQ(info.height, test.height);
        EXPECT_EQ(info.depth, test.depth);
        EXPECT_EQ(info.levels, test.levels);
        EXPECT_EQ(info.faces, test.faces);
        // A case with 0 layers must still report one layer.
        EXPECT_EQ(info.layers, std::max(test.layers, 1));
        EXPECT_EQ(info.components, test.kind == Kind::rgba8 || test.kind == Kind::bc7 ? 4 : 3);
        EXPECT_EQ(info.fileFormat, test.fileFormat);
        EXPECT_TRUE(image->rowZeroIsTop());
        for (int level = 0; level < test.levels; ++level) {
            // The depth halves per level down to 1: the 16-deep volume gives 16, 8, 4, 2 and 1.
            EXPECT_EQ(image->levelDepth(level), side(test.depth, level));
            for (int layer = 0; layer < info.layers; ++layer) {
                for (int face = 0; face < test.faces; ++face) {
                    SCOPED_TRACE(testing::Message() << "level " << level << ", layer " << layer << ", face " << face);
                    const Bytes expected = picture(test, level, layer, face);
                    // levelBytes is the size of one face of one layer at this level, with all
                    // slices and without KTX 1 row padding, so the padded rgb8 cases check that
                    // the padding was removed.
                    ASSERT_EQ(image->levelBytes(level), expected.size());
                    // Comparing each image with its own seeded picture checks both the bytes and
                    // their place in the layer and face order.
                    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), image->data(level, layer, face)));
                }
            }
        }
    }
}

// A texture holds the first slice of the first face and layer: blocks of every level, plain
// texels of the top one.
TEST(KtxImage, TexturesHoldTheFirstSliceOfTheFirstFaceAndLayer)
{
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const Bytes file = fileOf(test);
        const std::unique_ptr<Texture> texture(
            loadTextureFromMemory(file.data(), file.size(), test.version == 1 ? "first.ktx" : "first.ktx2"));
        ASSERT_NE(texture, nullptr) << lastLoadFailure();
        EXPECT_EQ(texture->fileFormat, test.fileFormat);
        const bool blocks = test.kind == Kind::dxt1 || test.kind == Kind::bc7;
        // Block textures keep the whole chain of levels, while plain textures keep only the top
        // level.
        EXPECT_EQ(texture->levels, blocks ? test.levels : 1);
        Bytes expected;
        for (int level = 0; level < (blocks ? test.levels : 1); ++level) {
            const Bytes slices = picture(test, level, 0, 0);
            // Only the first slice of each picture is kept: for the 4x4x4 RGBA8 volume that is 64
            // of the 256 bytes at level 0.
            expected.insert(expected.end(), slices.begin(), slices.begin() + static_cast<long>(sliceBytes(test, level, false)));
        }
        // The texture's bytes must equal the first slices of the kept levels, joined in order.
        EXPECT_EQ(pixelsOf(*texture), expected);
    }
}

// sRGB formats keep their identity in the picture (its format name, the sRGB flag of plain
// texels) and give a texture their UNORM twin, which the info names as a texture holds it.
TEST(KtxImage, SrgbFormatsAreNamedAsStoredAndHeldAsTheirUnormTwin)
{
    struct Srgb {
        const char* name;
        const char* fileName;
        Bytes file;
        const char* format;
        // For block formats, this is the GL format of the UNORM twin that the texture must carry.
        int textureFormat; // 0: plain texels
    };
    ktxfile::Ktx1Fields srgbAlpha8;
    srgbAlpha8.glInternalFormat = 0x8C43; // GL_SRGB8_ALPHA8
    ktxfile::Ktx2Fields bgra;
    bgra.vkFormat = 50; // B8G8R8A8_SRGB
    ktxfile::Ktx2Fields bc7;
    bc7.vkFormat = 146; // BC7_SRGB_BLOCK
    ktxfile::Ktx2Fields astc;
    astc.vkFormat = 160; // ASTC_5x4_SRGB_BLOCK
    // A width of 5 lets the single 16-byte block span exactly one 5x4 ASTC block across.
    astc.width = 5;
    const Srgb cases[] = {
        {"KTX 1 SRGB8_ALPHA8", "srgb.ktx", ktxfile::ktx1File(srgbAlpha8, {counting(64)}), "RGBA8_SRGB", 0},
        {"KTX 1 sRGB DXT5", "srgb.ktx", ktxfile::ktx1File(ktxfile::ktx1Compressed(GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, 4, 4), {counting(16)}),
            "BC3_UNORM_SRGB", GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
        {"KTX 1 sRGB ETC2", "srgb.ktx", ktxfile::ktx1File(ktxfile::ktx1Compressed(GL_COMPRESSED_SRGB8_ETC2, 4, 4), {counting(8)}),
            "ETC2_RGB8_SRGB", GL_COMPRESSED_RGB8_ETC2},
        {"KTX 2 B8G8R8A8_SRGB", "srgb.ktx2", ktxfile::ktx2File(bgra, {counting(64)}), "RGBA8_SRGB", 0},
        {"KTX 2 BC7_SRGB", "srgb.ktx2", ktxfile::ktx2File(bc7, {counting(16)}), "BC7_UNORM_SRGB", GL_COMPRESSED_RGBA_BPTC_UNORM},
        {"KTX 2 ASTC 5x4 sRGB", "srgb.ktx2", ktxfile::ktx2File(astc, {counting(16)}), "ASTC_5x4_SRGB", GL_COMPRESSED_RGBA_ASTC_5x4_KHR},
    };
    for (const Srgb& test : cases) {
        SCOPED_TRACE(test.name);
        const std::unique_ptr<Image> image = wholeFileChecked(test.file, test.fileName);
        ASSERT_NE(image, nullptr);
        // The info's format name keeps the sRGB form as stored, as in BC3_UNORM_SRGB.
        EXPECT_EQ(image->info().format, test.format);
        // blockFormat names the UNORM twin a texture holds, and is 0 for plain texels.
        EXPECT_EQ(image->info().blockFormat, test.textureFormat);
        // Only plain texels carry the sRGB flag; block formats keep sRGB only in their name.
        EXPECT_EQ(image->shape().srgb, test.textureFormat == 0);
        const std::unique_ptr<Texture> texture(loadTextureFromMemory(test.file.data(), test.file.size(), test.fileName));
        ASSERT_NE(texture, nullptr) << lastLoadFailure();
        // A texture is compressed only in the block cases, and then its format must be the UNORM
        // twin.
        EXPECT_EQ(texture->compressed, test.textureFormat != 0);
        if (texture->compressed) {
            EXPECT_EQ(texture->format, test.textureFormat);
        }
    }
}
