// CompressedTexture: level arithmetic, and uploads into a real OpenGL context read back level
// by level. Mesa decodes the S3TC, RGTC and BPTC blocks (and makes RGTC and BPTC blocks from
// pictures); the library's own block decoders, which the image tool and the CPU fallback use,
// must agree with it on every texel, and the fallback must show what the blocks show.
#include "DdsFile.h"
#include "LoaderTestBytes.h"
#include "GlState.h"
#include "TestBytes.h"

#include "CompressedTexture.h"
#include "CreateTexture.h"
#include "DdsLoader.h"
#include "pixels/CompressedFormats.h"
#include "CompressedTextureTestAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace glintvale;
using namespace imagefiles;

namespace {

constexpr int rgbDxt1 = GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
constexpr int rgbaDxt1 = GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
constexpr int dxt3 = GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
constexpr int dxt5 = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;

Bytes decodedLevel(int format, int width, int height, const unsigned char* blocks)
{
    Bytes rgba(static_cast<std::size_t>(width * height * 4));
    decodeBlockLevel(findCompressedFormat(format)->blocks, width, height, blocks, rgba.data(), 4);
    return rgba;
}

// ---- OpenGL read-back

// Uploads the texture again through the CPU fallback, into a texture object of its own, and
// gives for each of its levels the largest channel difference from what the texture bound to
// GL_TEXTURE_2D shows now; that binding is restored.
std::vector<int> fallbackDifferences(CompressedTexture& texture, int levels)
{
    std::vector<Bytes> shown;
    for (int level = 0; level < levels; ++level) {
        shown.push_back(readTextureLevel(level));
    }
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    GLuint fallback = 0;
    glGenTextures(1, &fallback);
    glBindTexture(GL_TEXTURE_2D, fallback);
    CompressedTextureTestAccess::refuseEveryFormat(texture);
    texture.upload(GL_TEXTURE_2D, true);
    EXPECT_EQ(readTextureLevelParameter(0, GL_TEXTURE_COMPRESSED), GL_FALSE);
    EXPECT_EQ(readTextureParameter(GL_TEXTURE_MAX_LEVEL), levels - 1);
    std::vector<int> differences;
    for (int level = 0; level < levels; ++level) {
        differences.push_back(largestDifference(readTextureLevel(level), shown[static_cast<std::size_t>(level)]));
    }
    glDeleteTextures(1, &fallback);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    return differences;
}

std::unique_ptr<CompressedTexture> filledTexture(int width, int height, int format, int levels, int dataSize)
{
    auto texture = std::make_unique<CompressedTexture>(width, height, 4, format, levels, dataSize);
    const Bytes bytes = counting(static_cast<std::size_t>(dataSize), 13, 5);
    std::copy(bytes.begin(), bytes.end(), texture->pixels);
    return texture;
}

class CompressedUpload : public testing::Test {
protected:
    void SetUp() override
    {
        resetGlState();
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
    }

    void TearDown() override
    {
        glDeleteTextures(1, &name);
        resetGlState();
    }

    GLuint name = 0;
};

} // namespace

TEST(CompressedTexture, LevelSizesCountWholeBlocks)
{
    struct Case {
        int format, width, height;
        std::size_t bytes;
    };
    const Case cases[] = {
        {rgbDxt1, 4, 4, 8}, {rgbDxt1, 2, 2, 8}, {rgbaDxt1, 1, 1, 8}, {rgbDxt1, 3, 5, 16}, {dxt5, 5, 3, 32},
        {dxt3, 0, 0, 16}, {dxt5, 64, 64, 4096}, {rgbDxt1, 64, 64, 2048},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.width) + "x" + std::to_string(test.height));
        EXPECT_EQ(CompressedTexture::levelSize(test.format, test.width, test.height), test.bytes);
    }
}

TEST(CompressedTexture, ConstructorZeroFillsItsBuffer)
{
    const CompressedTexture texture(8, 4, 4, dxt5, 2, 48);
    ASSERT_NE(texture.pixels, nullptr);
    EXPECT_EQ(Bytes(texture.pixels, texture.pixels + 48), Bytes(48, 0));
    EXPECT_TRUE(texture.compressed);
    EXPECT_EQ(texture.format, dxt5);
    EXPECT_EQ(texture.levels, 2);
    EXPECT_EQ(texture.dataSize, 48);

    const CompressedTexture empty(8, 4, 4, dxt5, 1, 0);
    EXPECT_EQ(empty.pixels, nullptr);
}

TEST(CompressedTexture, TopLevelDecodesToAPlainTextureInStoredRowOrder)
{
    // Block 0: pure red in four-colour mode. Block 1 (DXT1 only): three-colour mode, every
    // texel code 3, the black that is transparent when the format has alpha.
    const Bytes redBlock = {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0};
    const Bytes blackBlock = {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    struct Case {
        int format, components;
        Bytes bottomTexel, topTexel;
    };
    const Case cases[] = {
        {rgbDxt1, 3, {255, 0, 0}, {0, 0, 0}},
        {rgbaDxt1, 4, {255, 0, 0, 255}, {0, 0, 0, 0}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.format);
        CompressedTexture texture(3, 6, 3, test.format, 2, 24);
        const Bytes blocks = join({redBlock, blackBlock, Bytes(8, 0)});
        std::copy(blocks.begin(), blocks.end(), texture.pixels);
        const std::unique_ptr<Texture> decoded(texture.decodeTopLevel());
        ASSERT_NE(decoded, nullptr);
        EXPECT_FALSE(decoded->compressed);
        EXPECT_EQ(decoded->components, test.components);
        ASSERT_EQ(decoded->width, 3);
        ASSERT_EQ(decoded->height, 6);
        for (int row = 0; row < 6; ++row) {
            Bytes expected;
            for (int x = 0; x < 3; ++x) {
                const Bytes& texel = row < 4 ? test.bottomTexel : test.topTexel;
                expected.insert(expected.end(), texel.begin(), texel.end());
            }
            EXPECT_EQ(textureRow(*decoded, row), expected) << "row " << row;
        }
    }

    const CompressedTexture dxt5Image(8, 4, 4, dxt5, 1, 32);
    const std::unique_ptr<Texture> decoded(dxt5Image.decodeTopLevel());
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->components, 4);

    const CompressedTexture shortOfTheTopLevel(8, 4, 4, dxt5, 1, 31);
    EXPECT_EQ(shortOfTheTopLevel.decodeTopLevel(), nullptr);
    EXPECT_STREQ(lastLoadFailure(), "the blocks of the top level are missing");
}

TEST_F(CompressedUpload, EveryLevelIsSentFromItsOffset)
{
    const auto texture = filledTexture(4, 4, rgbDxt1, 3, 24);
    texture->upload(GL_TEXTURE_2D, true);
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(readTextureLevelParameter(level, GL_TEXTURE_WIDTH), 4 >> level);
        EXPECT_EQ(readTextureLevelParameter(level, GL_TEXTURE_HEIGHT), 4 >> level);
        EXPECT_EQ(readTextureLevelParameter(level, GL_TEXTURE_INTERNAL_FORMAT), rgbDxt1);
        EXPECT_EQ(readCompressedTextureLevel(level), Bytes(texture->pixels + 8 * level, texture->pixels + 8 * level + 8));
    }
    EXPECT_EQ(readTextureParameter(GL_TEXTURE_MAX_LEVEL), 2);
    EXPECT_TRUE(drainGlErrors().empty());
}

TEST_F(CompressedUpload, WithoutMipmapsOnlyLevelZeroIsSent)
{
    const auto texture = filledTexture(4, 4, rgbDxt1, 3, 24);
    texture->upload(GL_TEXTURE_2D, false);
    EXPECT_EQ(readTextureLevelParameter(0, GL_TEXTURE_WIDTH), 4);
    EXPECT_EQ(readTextureLevelParameter(1, GL_TEXTURE_WIDTH), 0);
    EXPECT_EQ(readTextureParameter(GL_TEXTURE_MAX_LEVEL), 1000);
    EXPECT_TRUE(drainGlErrors().empty());
}

TEST_F(CompressedUpload, LevelsStopAtTheBufferEndAndAtOneByOne)
{
    struct Case {
        const char* name;
        int levels, dataSize, levelsSent;
    };
    const Case cases[] = {
        {"buffer holds two of three levels", 3, 16, 2},
        {"buffer short of the top level", 3, 7, 0},
        {"more levels than a 4x4 chain has", 10, 80, 3},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        GLuint fresh = 0;
        glGenTextures(1, &fresh);
        glBindTexture(GL_TEXTURE_2D, fresh);
        filledTexture(4, 4, rgbDxt1, test.levels, test.dataSize)->upload(GL_TEXTURE_2D, true);
        for (int level = 0; level < 4; ++level) {
            EXPECT_EQ(readTextureLevelParameter(level, GL_TEXTURE_WIDTH) != 0, level < test.levelsSent) << "level " << level;
        }
        EXPECT_EQ(readTextureParameter(GL_TEXTURE_MAX_LEVEL), test.levelsSent > 0 ? test.levelsSent - 1 : 1000);
        EXPECT_TRUE(drainGlErrors().empty());
        glDeleteTextures(1, &fresh);
    }
}

// Every level the file holds is read back from the GL as our decoder decodes it. A volume
// stores max(1, depth >> i) slices in level i and shows the first slice of each; a chain
// cut short keeps the levels the file holds whole, and sampling stops at the last of them.
TEST_F(CompressedUpload, S3tcFilesReadBackLevelByLevelAsOurDecoderDecodes)
{
    struct Kind {
        const char* fourCc;
        bool alphaFlag;
        int format;
    };
    const Kind kinds[] = {
        {"DXT1", false, rgbDxt1}, {"DXT1", true, rgbaDxt1}, {"DXT3", false, dxt3}, {"DXT5", false, dxt5}};
    struct Size {
        const char* name;
        int width, height, levels;
        int depth;       // 0: not a volume
        int levelsHeld;  // whole levels in the file; the next one is cut in half
    };
    const Size sizes[] = {
        {"16x8, 5 levels", 16, 8, 5, 0, 5},
        {"13x7, 4 levels", 13, 7, 4, 0, 4},
        {"8x8, 1 level", 8, 8, 1, 0, 1},
        {"volume 16x16x4, 5 levels", 16, 16, 5, 4, 5},
        {"volume 13x7x3, 3 levels", 13, 7, 3, 3, 3},
        {"16x8 claiming 5 levels, cut inside the fourth", 16, 8, 5, 0, 3},
        {"8x8 claiming 4 levels, cut inside the second", 8, 8, 4, 0, 1},
    };
    std::mt19937 generator(1184);
    int largest = 0;
    int largestFallback = 0;
    int levelsCompared = 0;
    for (const Kind& kind : kinds) {
        for (const Size& size : sizes) {
            SCOPED_TRACE(std::string(kind.fourCc) + (kind.alphaFlag ? " with alpha, " : ", ") + size.name);
            Bytes stored;
            std::vector<std::size_t> firstSlices; // offset in the file's data of each level's first slice
            for (int level = 0; level < size.levels; ++level) {
                const std::size_t bytes =
                    CompressedTexture::levelSize(kind.format, size.width >> level, size.height >> level);
                if (level == size.levelsHeld) {
                    stored.resize(stored.size() + bytes / 2, 0x55);
                    break;
                }
                firstSlices.push_back(stored.size());
                const int slices = std::max(size.depth >> level, 1);
                for (std::size_t i = 0; i < bytes * static_cast<std::size_t>(slices); ++i) {
                    stored.push_back(static_cast<unsigned char>(generator()));
                }
            }
            ddsfile::Fields fields = ddsfile::compressed(kind.fourCc, static_cast<std::uint32_t>(size.width),
                static_cast<std::uint32_t>(size.height));
            if (kind.alphaFlag) {
                fields.pixelFlags |= ddsfile::alphaPixels;
            }
            if (size.depth > 0) {
                fields.flags |= ddsfile::flagDepth;
                fields.depth = static_cast<std::uint32_t>(size.depth);
                fields.caps2 = ddsfile::caps2Volume;
            }
            fields.mipmapCount = static_cast<std::uint32_t>(size.levels);
            const Bytes file = ddsfile::file(fields, stored);
            const std::unique_ptr<Texture> texture = loadBytes<DdsLoader>(file);
            ASSERT_NE(texture, nullptr);
            ASSERT_EQ(texture->levels, size.levelsHeld);
            GLuint sent = 0; // fresh, so no level of an earlier case is left over
            glGenTextures(1, &sent);
            glBindTexture(GL_TEXTURE_2D, sent);
            texture->upload(GL_TEXTURE_2D, true);
            ASSERT_TRUE(drainGlErrors().empty());

            for (int level = 0; level < size.levelsHeld; ++level) {
                SCOPED_TRACE(level);
                const int width = std::max(size.width >> level, 1);
                const int height = std::max(size.height >> level, 1);
                ASSERT_EQ(readTextureLevelParameter(level, GL_TEXTURE_WIDTH), width);
                ASSERT_EQ(readTextureLevelParameter(level, GL_TEXTURE_HEIGHT), height);
                const Bytes expected =
                    decodedLevel(kind.format, width, height, stored.data() + firstSlices[static_cast<std::size_t>(level)]);
                const int difference = largestDifference(readTextureLevel(level), expected);
                EXPECT_LE(difference, 1);
                largest = std::max(largest, difference);
                ++levelsCompared;
            }
            EXPECT_EQ(readTextureLevelParameter(size.levelsHeld, GL_TEXTURE_WIDTH), 0);
            EXPECT_EQ(readTextureParameter(GL_TEXTURE_BASE_LEVEL), 0);
            EXPECT_EQ(readTextureParameter(GL_TEXTURE_MAX_LEVEL), size.levelsHeld - 1);

            // The CPU fallback: the same picture, level by level.
            const std::vector<int> fallback =
                fallbackDifferences(static_cast<CompressedTexture&>(*texture), size.levelsHeld);
            for (std::size_t level = 0; level < fallback.size(); ++level) {
                EXPECT_LE(fallback[level], 1) << "fallback level " << level;
                largestFallback = std::max(largestFallback, fallback[level]);
            }
            glDeleteTextures(1, &sent);
            glBindTexture(GL_TEXTURE_2D, name);
        }
    }
    std::printf("compared %d S3TC levels with our block decoder; largest channel difference %d; CPU fallback "
                "within %d of the blocks sent\n",
        levelsCompared, largest, largestFallback);
}

// Files whose chain stops before the 1x1 level: sampling under the mipmapped minification
// filter that createTexture2D sets must see the red level 0, not an incomplete texture (no
// texturing) or levels the file lacks (black).
TEST_F(CompressedUpload, ShortChainsSampleUnderTheMipmappedFilter)
{
    const Bytes redBlock = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    const Bytes redLevel = join({redBlock, redBlock, redBlock, redBlock});
    ddsfile::Fields claimingFour = ddsfile::compressed("DXT1", 8, 8);
    claimingFour.mipmapCount = 4;
    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"no stored chain", ddsfile::file(ddsfile::compressed("DXT1", 8, 8), redLevel)},
        {"4 levels claimed, the file cut inside the second", ddsfile::file(claimingFour, join({redLevel, {0, 0, 0, 0}}))},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string path = testing::TempDir() + "glintvale-short-chain.dds";
        ASSERT_TRUE(writeFile(path, test.file));
        const GLuint texture = createTexture2D(path.c_str());
        std::remove(path.c_str());
        ASSERT_NE(texture, 0u);
        EXPECT_EQ(readTextureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
        EXPECT_EQ(readTextureParameter(GL_TEXTURE_MAX_LEVEL), 0);

        // Green shows through only where texturing is off, as it is for an incomplete texture.
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glColor3f(0.0f, 1.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // Many repeats across the window, so the texture is minified.
        glBegin(GL_QUADS);
        glTexCoord2f(0.0f, 0.0f);
        glVertex2f(-1.0f, -1.0f);
        glTexCoord2f(64.0f, 0.0f);
        glVertex2f(1.0f, -1.0f);
        glTexCoord2f(64.0f, 64.0f);
        glVertex2f(1.0f, 1.0f);
        glTexCoord2f(0.0f, 64.0f);
        glVertex2f(-1.0f, 1.0f);
        glEnd();
        unsigned char pixel[4] = {};
        glReadPixels(128, 128, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(Bytes(pixel, pixel + 3), (Bytes {255, 0, 0}));

        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glColor3f(1.0f, 1.0f, 1.0f);
        glDisable(GL_TEXTURE_2D);
        glDeleteTextures(1, &texture);
        EXPECT_TRUE(drainGlErrors().empty());
    }
}

namespace {

// A picture per level with detail everywhere, as floats: channel values between low and high.
std::vector<float> floatPicture(int width, int height, float low, float high, std::mt19937& generator)
{
    std::uniform_real_distribution<float> noise(-0.15f, 0.15f);
    std::vector<float> texels(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int channel = 0; channel < 4; ++channel) {
                const float ramp = channel == 0 ? x / float(std::max(width - 1, 1))
                    : channel == 1              ? y / float(std::max(height - 1, 1))
                    : channel == 2              ? (x + y) / float(std::max(width + height - 2, 1))
                                                : 1.0f - x / float(std::max(width - 1, 1));
                const float value = low + (high - low) * std::clamp(ramp + noise(generator), 0.0f, 1.0f);
                texels[(static_cast<std::size_t>(y) * width + x) * 4 + channel] = value;
            }
        }
    }
    return texels;
}

// Mesa's blocks for each level of such pictures: it compresses what it is given under a
// compressed internal format, and hands the blocks back.
Bytes mesaCompressedChain(int format, int width, int height, int levels, float low, float high)
{
    std::mt19937 generator(static_cast<unsigned>(format + width * 31 + height));
    GLuint scratch = 0;
    glGenTextures(1, &scratch);
    glBindTexture(GL_TEXTURE_2D, scratch);
    Bytes chain;
    for (int level = 0; level < levels; ++level) {
        const int w = std::max(width >> level, 1);
        const int h = std::max(height >> level, 1);
        const std::vector<float> picture = floatPicture(w, h, low, high, generator);
        glTexImage2D(GL_TEXTURE_2D, level, format, w, h, 0, GL_RGBA, GL_FLOAT, picture.data());
        const Bytes blocks = readCompressedTextureLevel(level);
        EXPECT_EQ(blocks.size(), CompressedTexture::levelSize(format, w, h));
        chain.insert(chain.end(), blocks.begin(), blocks.end());
    }
    glDeleteTextures(1, &scratch);
    return chain;
}

std::vector<float> readFloatLevel(int level)
{
    std::vector<float> rgba(static_cast<std::size_t>(
        readTextureLevelParameter(level, GL_TEXTURE_WIDTH) * readTextureLevelParameter(level, GL_TEXTURE_HEIGHT) * 4));
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_FLOAT, rgba.data());
    return rgba;
}

struct Family {
    const char* name;
    int format;
    std::uint32_t dxgi;
    const char* fourCc; // the legacy FourCC, or null
    float low, high;    // range of the pictures Mesa compresses
    float tolerance;    // of our texels against Mesa's decode, in 8-bit steps
};

// Texels our decoder writes against Mesa's floats: UNORM families and BC6H as the 8-bit
// value nearest the clamped float, signed RGTC with -1..1 laid onto 0..255.
float expectedByte(const Family& family, float mesa)
{
    const bool signedRgtc = family.format == GL_COMPRESSED_SIGNED_RED_RGTC1 || family.format == GL_COMPRESSED_SIGNED_RG_RGTC2;
    if (signedRgtc) {
        return (std::clamp(mesa, -1.0f, 1.0f) + 1.0f) * 127.5f;
    }
    return std::round(std::clamp(mesa, 0.0f, 1.0f) * 255.0f);
}

// Which channels of our peers' picture Mesa's read-back holds: BC4 is red alone in OpenGL
// (ours is grey); alpha is always there. BC5's missing blue reads back as 0.0, which is our 0
// unsigned and our signed zero, 128, signed.
bool channelCompared(int format, int channel)
{
    switch (format) {
    case GL_COMPRESSED_RED_RGTC1:
    case GL_COMPRESSED_SIGNED_RED_RGTC1: return channel == 0 || channel == 3;
    default: return true;
    }
}

// Mesa's decode of a chain of blocks, read back as floats, against our decoder.
struct MesaComparison {
    float largest = 0.0f;
    long valuesPastOne = 0;
    long texels = 0;
    int levels = 0;

    void add(const Family& family, int width, int height, int levelCount, const Bytes& chain)
    {
        GLuint mesa = 0;
        glGenTextures(1, &mesa);
        glBindTexture(GL_TEXTURE_2D, mesa);
        std::size_t offset = 0;
        for (int level = 0; level < levelCount; ++level) {
            const int w = std::max(width >> level, 1);
            const int h = std::max(height >> level, 1);
            const std::size_t bytes = CompressedTexture::levelSize(family.format, w, h);
            glCompressedTexImage2D(GL_TEXTURE_2D, level, static_cast<GLenum>(family.format), w, h, 0,
                static_cast<GLsizei>(bytes), chain.data() + offset);
            const std::vector<float> theirs = readFloatLevel(level);
            Bytes ours(static_cast<std::size_t>(w * h * 4));
            decodeBlockLevel(findCompressedFormat(family.format)->blocks, w, h, chain.data() + offset, ours.data(), 4);
            for (std::size_t i = 0; i < ours.size(); ++i) {
                if (channelCompared(family.format, static_cast<int>(i % 4))) {
                    const float difference = std::abs(ours[i] - expectedByte(family, theirs[i]));
                    largest = std::max(largest, difference);
                    valuesPastOne += difference > 1.0f ? 1 : 0;
                }
            }
            offset += bytes;
            ++levels;
            texels += w * h;
        }
        glDeleteTextures(1, &mesa);
    }

    std::string summary(const char* source) const
    {
        char text[200];
        std::snprintf(text, sizeof text,
            "%d levels (%ld texels) %s, ours within %.2f of Mesa's decode (%ld channel values off by more than 1)",
            levels, texels, source, largest, valuesPastOne);
        return text;
    }
};

} // namespace

// Mesa makes real BC4, BC5, BC6H and BC7 blocks; as DDS files (DX10 and legacy FourCC) they
// load, upload and read back level by level as our decoder decodes them, and the CPU
// fallback shows the same picture as the blocks sent to the driver.
TEST_F(CompressedUpload, MesaCompressedFilesMatchOurDecoderAndTheFallback)
{
    // Mesa's read-back puts a few interpolated RGTC texels 2 above the truncated sum that the
    // formats define and that ours and Pillow's give, so RGTC is held to 2. Signed RGTC: Mesa also truncates to
    // one of 255 signed steps where ours rounds once onto 0..255. BC6H: Mesa gives the exact
    // half floats and ours is the nearest 8-bit step; BC7 is exact.
    const Family families[] = {
        {"BC4", GL_COMPRESSED_RED_RGTC1, 80, "ATI1", 0.0f, 1.0f, 2.0f},
        {"BC4 SNORM", GL_COMPRESSED_SIGNED_RED_RGTC1, 81, "BC4S", -1.0f, 1.0f, 2.0f},
        {"BC5", GL_COMPRESSED_RG_RGTC2, 83, "ATI2", 0.0f, 1.0f, 2.0f},
        {"BC5 SNORM", GL_COMPRESSED_SIGNED_RG_RGTC2, 84, "BC5S", -1.0f, 1.0f, 2.0f},
        {"BC6H UF16", GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT, 95, nullptr, 0.0f, 1.5f, 0.0f},
        {"BC6H SF16", GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT, 96, nullptr, -0.5f, 1.5f, 0.0f},
        {"BC7", GL_COMPRESSED_RGBA_BPTC_UNORM, 98, nullptr, 0.0f, 1.0f, 0.0f},
    };
    struct Size {
        int width, height, levels;
    };
    const Size sizes[] = {{16, 8, 5}, {13, 7, 4}, {5, 3, 1}};
    for (const Family& family : families) {
        MesaComparison mesaComparison;
        int largestFallback = 0;
        for (const Size& size : sizes) {
            const Bytes chain = mesaCompressedChain(family.format, size.width, size.height, size.levels, family.low, family.high);
            std::vector<ddsfile::Fields> headers = {ddsfile::dx10(family.dxgi, static_cast<std::uint32_t>(size.width),
                static_cast<std::uint32_t>(size.height))};
            if (family.fourCc != nullptr) {
                headers.push_back(ddsfile::compressed(family.fourCc, static_cast<std::uint32_t>(size.width),
                    static_cast<std::uint32_t>(size.height)));
            }
            for (ddsfile::Fields& fields : headers) {
                SCOPED_TRACE(std::string(family.name) + (fields.fourCc[0] == 'D' ? " DX10 " : " FourCC ")
                    + std::to_string(size.width) + "x" + std::to_string(size.height));
                fields.mipmapCount = static_cast<std::uint32_t>(size.levels);
                const std::unique_ptr<Texture> texture = loadBytes<DdsLoader>(ddsfile::file(fields, chain));
                ASSERT_NE(texture, nullptr);
                ASSERT_EQ(texture->format, family.format);
                auto& compressed = static_cast<CompressedTexture&>(*texture);

                mesaComparison.add(family, size.width, size.height, size.levels, chain);

                // The library's upload as the context allows, then with the fallback forced.
                glBindTexture(GL_TEXTURE_2D, name);
                compressed.upload(GL_TEXTURE_2D, true);
                const bool sentAsBlocks = readTextureLevelParameter(0, GL_TEXTURE_COMPRESSED) == GL_TRUE;
                const bool signedRgtc = family.format == GL_COMPRESSED_SIGNED_RED_RGTC1
                    || family.format == GL_COMPRESSED_SIGNED_RG_RGTC2;
                EXPECT_EQ(sentAsBlocks, !signedRgtc);
                const std::vector<int> fallback = fallbackDifferences(compressed, size.levels);
                for (std::size_t level = 0; level < fallback.size(); ++level) {
                    EXPECT_LE(fallback[level], family.tolerance > 1.0f ? 2 : 1) << "fallback level " << level;
                    largestFallback = std::max(largestFallback, fallback[level]);
                }
                EXPECT_TRUE(drainGlErrors().empty());
            }
        }
        EXPECT_LE(mesaComparison.largest, family.tolerance + 0.001f) << family.name;
        std::printf("%s: %s; fallback within %d of the upload\n", family.name,
            mesaComparison.summary("from Mesa's encoder").c_str(), largestFallback);
    }
}

// Random blocks reach the modes, partitions and end-point orders an encoder seldom picks,
// and the reserved modes; Mesa decodes them as the formats define. Tolerances as above.
TEST_F(CompressedUpload, RandomBlocksOfEveryFamilyDecodeAsMesaDecodesThem)
{
    const Family families[] = {
        {"BC4", GL_COMPRESSED_RED_RGTC1, 80, nullptr, 0, 0, 2.0f},
        {"BC4 SNORM", GL_COMPRESSED_SIGNED_RED_RGTC1, 81, nullptr, 0, 0, 2.0f},
        {"BC5", GL_COMPRESSED_RG_RGTC2, 83, nullptr, 0, 0, 2.0f},
        {"BC5 SNORM", GL_COMPRESSED_SIGNED_RG_RGTC2, 84, nullptr, 0, 0, 2.0f},
        {"BC6H UF16", GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT, 95, nullptr, 0, 0, 1.0f},
        {"BC6H SF16", GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT, 96, nullptr, 0, 0, 1.0f},
        {"BC7", GL_COMPRESSED_RGBA_BPTC_UNORM, 98, nullptr, 0, 0, 1.0f},
    };
    std::mt19937 generator(3484);
    for (const Family& family : families) {
        MesaComparison comparison;
        // 64x64 with its chain: 1365 blocks.
        const std::size_t bytes = CompressedTexture::levelSize(family.format, 4, 4) * 1365;
        Bytes chain(bytes);
        for (unsigned char& byte : chain) {
            byte = static_cast<unsigned char>(generator());
        }
        comparison.add(family, 64, 64, 7, chain);
        EXPECT_LE(comparison.largest, family.tolerance + 0.001f) << family.name;
        std::printf("%s: %s\n", family.name, comparison.summary("of random blocks").c_str());
    }
    EXPECT_TRUE(drainGlErrors().empty());
}
