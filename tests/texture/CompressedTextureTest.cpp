// CompressedTexture: level arithmetic, and uploads into a real OpenGL context read back level
// by level. Mesa decodes the S3TC blocks; a small reference decoder written from the format's
// description here says what every texel must be.
#include "DdsBytes.h"
#include "GlState.h"

#include "CompressedTexture.h"
#include "CreateTexture.h"
#include "DdsLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

namespace {

// Plain int copies of the S3TC format enums, so they compare directly with CompressedTexture's int
// format field and the case tables below.
constexpr int rgbDxt1 = GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
constexpr int rgbaDxt1 = GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
constexpr int dxt3 = GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
constexpr int dxt5 = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;

// ---- Reference S3TC decoding: RGBA bytes, rows in the order the blocks store them.

struct Texel {
    // Channels are ints so mix can sum weighted values without overflow before it divides.
    int red, green, blue, alpha;
};

// Widens each 5- or 6-bit field to 8 bits by repeating its top bits in the low bits, so that 31
// becomes (31 << 3) | (31 >> 2) = 255 and 1 becomes 8; alpha is always opaque.
Texel fromRgb565(unsigned value)
{
    const unsigned red = (value >> 11) & 31;
    const unsigned green = (value >> 5) & 63;
    const unsigned blue = value & 31;
    return {static_cast<int>((red << 3) | (red >> 2)), static_cast<int>((green << 2) | (green >> 4)),
        static_cast<int>((blue << 3) | (blue >> 2)), 255};
}

// A weighted average that rounds down. Mixing 255 and 0 with weights 2 and 1 gives 510 / 3 = 170.
// A driver that rounds differently can differ by one, which the read-back comparison allows.
Texel mix(const Texel& first, int firstWeight, const Texel& second, int secondWeight)
{
    const int total = firstWeight + secondWeight;
    return {(first.red * firstWeight + second.red * secondWeight) / total,
        (first.green * firstWeight + second.green * secondWeight) / total,
        (first.blue * firstWeight + second.blue * secondWeight) / total, 255};
}

// The 8-byte colour block; DXT1 switches to three colours and black when colour 0 <= colour 1.
void decodeColours(const unsigned char* block, int format, Texel out[16])
{
    // The two endpoint colours are 16-bit little-endian values, compared below as raw numbers and
    // not as expanded colours.
    const unsigned value0 = block[0] | (block[1] << 8);
    const unsigned value1 = block[2] | (block[3] << 8);
    Texel palette[4] = {fromRgb565(value0), fromRgb565(value1), {}, {}};
    const bool dxt1 = format == rgbDxt1 || format == rgbaDxt1;
    // DXT3 and DXT5 colour blocks always use four colours; only DXT1 looks at the endpoint order.
    if (!dxt1 || value0 > value1) {
        palette[2] = mix(palette[0], 2, palette[1], 1);
        palette[3] = mix(palette[0], 1, palette[1], 2);
    } else {
        palette[2] = mix(palette[0], 1, palette[1], 1);
        // The fourth code is transparent black only for RGBA DXT1; RGB DXT1 keeps it opaque.
        palette[3] = {0, 0, 0, format == rgbaDxt1 ? 0 : 255};
    }
    // Two index bits per texel, with texel 0 in the lowest bits. Casting block[7] first makes the
    // shift by 24 happen in unsigned arithmetic rather than in int.
    const unsigned indices = block[4] | (block[5] << 8) | (block[6] << 16) | (static_cast<unsigned>(block[7]) << 24);
    for (int i = 0; i < 16; ++i) {
        out[i] = palette[(indices >> (2 * i)) & 3];
    }
}

// DXT3: 4 bits of alpha per texel, the even texel in each byte's low nibble; multiplying by 17
// stretches 15 to 255 and 1 to 17. Only alpha is written, so the colours decoded first are kept.
void decodeExplicitAlpha(const unsigned char* block, Texel out[16])
{
    for (int i = 0; i < 16; ++i) {
        out[i].alpha = ((block[i / 2] >> (4 * (i % 2))) & 15) * 17;
    }
}

void decodeInterpolatedAlpha(const unsigned char* block, Texel out[16])
{
    const int alpha0 = block[0];
    const int alpha1 = block[1];
    int palette[8] = {alpha0, alpha1};
    // With alpha0 > alpha1 there are six interpolated steps. Code 2 is (6 * alpha0 + alpha1) / 7,
    // so alpha0 255 and alpha1 0 give 1530 / 7 = 218. Otherwise there are four steps plus fixed 0
    // and 255.
    if (alpha0 > alpha1) {
        for (int code = 2; code < 8; ++code) {
            palette[code] = ((8 - code) * alpha0 + (code - 1) * alpha1) / 7;
        }
    } else {
        for (int code = 2; code < 6; ++code) {
            palette[code] = ((6 - code) * alpha0 + (code - 1) * alpha1) / 5;
        }
        palette[6] = 0;
        palette[7] = 255;
    }
    // Sixteen 3-bit codes take 48 bits, more than 32, so they are gathered into a 64-bit value.
    unsigned long long indices = 0;
    for (int i = 0; i < 6; ++i) {
        indices |= static_cast<unsigned long long>(block[2 + i]) << (8 * i);
    }
    for (int i = 0; i < 16; ++i) {
        out[i].alpha = palette[(indices >> (3 * i)) & 7];
    }
}

Bytes referenceDecode(int format, int width, int height, const unsigned char* blocks)
{
    // One 1x1 level is exactly one block, so this is the block size: 8 bytes for DXT1, 16 for DXT3
    // and DXT5.
    const int blockSize = static_cast<int>(CompressedTexture::levelSize(format, 1, 1));
    Bytes rgba(static_cast<std::size_t>(width * height * 4));
    const unsigned char* block = blocks;
    // Block counts round up, so a width of 13 gives (13 + 3) / 4 = 4 block columns.
    for (int blockY = 0; blockY < (height + 3) / 4; ++blockY) {
        for (int blockX = 0; blockX < (width + 3) / 4; ++blockX, block += blockSize) {
            Texel texels[16];
            // In the 16-byte formats the colour half follows the 8-byte alpha half.
            decodeColours(blockSize == 8 ? block : block + 8, format, texels);
            if (format == dxt3) {
                decodeExplicitAlpha(block, texels);
            } else if (format == dxt5) {
                decodeInterpolatedAlpha(block, texels);
            }
            for (int i = 0; i < 16; ++i) {
                const int x = blockX * 4 + i % 4;
                const int y = blockY * 4 + i / 4;
                // Texels past the image edge are dropped. In a 13-wide level, the last block
                // column covers x 12 to 15, and only x 12 is kept.
                if (x < width && y < height) {
                    unsigned char* out = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
                    out[0] = static_cast<unsigned char>(texels[i].red);
                    out[1] = static_cast<unsigned char>(texels[i].green);
                    out[2] = static_cast<unsigned char>(texels[i].blue);
                    out[3] = static_cast<unsigned char>(texels[i].alpha);
                }
            }
        }
    }
    return rgba;
}

// ---- OpenGL read-back

int levelParameter(int level, GLenum parameter)
{
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, parameter, &value);
    return value;
}

int textureParameter(GLenum parameter)
{
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
    return value;
}

Bytes readLevel(int level)
{
    // The buffer is sized from the level's own dimensions, and alignment 1 keeps the rows tightly
    // packed to match.
    Bytes rgba(static_cast<std::size_t>(levelParameter(level, GL_TEXTURE_WIDTH) * levelParameter(level, GL_TEXTURE_HEIGHT) * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

Bytes readCompressedLevel(int level)
{
    // Returns the raw blocks the driver holds, so uploads can be compared byte for byte without
    // decoding.
    Bytes blocks(static_cast<std::size_t>(levelParameter(level, GL_TEXTURE_COMPRESSED_IMAGE_SIZE)));
    glGetCompressedTexImage(GL_TEXTURE_2D, level, blocks.data());
    return blocks;
}

// Compares only up to the shorter length. The callers check the level's width and height first,
// and the expected bytes are built from those same sizes.
int largestDifference(const Bytes& first, const Bytes& second)
{
    int largest = 0;
    for (std::size_t i = 0; i < first.size() && i < second.size(); ++i) {
        largest = std::max(largest, std::abs(first[i] - second[i]));
    }
    return largest;
}

// Byte i is i * 13 + 5 modulo 256. Because 13 is odd, any 256 consecutive bytes all differ, so a
// level read from the wrong offset shows.
Bytes counting(std::size_t count)
{
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<unsigned char>(i * 13 + 5);
    }
    return bytes;
}

// Passes 4 components, then fills the buffer the constructor allocated with exactly dataSize bytes
// of the counting pattern.
std::unique_ptr<CompressedTexture> filledTexture(int width, int height, int format, int levels, int dataSize)
{
    auto texture = std::make_unique<CompressedTexture>(width, height, 4, format, levels, dataSize);
    const Bytes bytes = counting(static_cast<std::size_t>(dataSize));
    std::copy(bytes.begin(), bytes.end(), texture->pixels);
    return texture;
}

// Each test gets a freshly generated, bound texture, with the GL state reset before and after so
// nothing carries over between tests.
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
    // Partial blocks count as whole ones: DXT1 3x5 is 1 x 2 blocks = 16 bytes, DXT5 5x3 is 2 x 1
    // blocks = 32 bytes, and 0x0 still counts as one 16-byte block.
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
    // Every byte of the buffer starts at zero; with a dataSize of 0 no buffer exists at all.
    EXPECT_EQ(Bytes(texture.pixels, texture.pixels + 48), Bytes(48, 0));
    EXPECT_TRUE(texture.compressed);
    EXPECT_EQ(texture.format, dxt5);
    EXPECT_EQ(texture.levels, 2);
    EXPECT_EQ(texture.dataSize, 48);

    const CompressedTexture empty(8, 4, 4, dxt5, 1, 0);
    EXPECT_EQ(empty.pixels, nullptr);
}

TEST_F(CompressedUpload, EveryLevelIsSentFromItsOffset)
{
    // A 4x4 DXT1 chain is 4x4, 2x2 and 1x1, each one 8-byte block, so the levels start at offsets
    // 0, 8 and 16 of the 24 bytes.
    const auto texture = filledTexture(4, 4, rgbDxt1, 3, 24);
    EXPECT_TRUE(texture->upload(GL_TEXTURE_2D, true));
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(levelParameter(level, GL_TEXTURE_WIDTH), 4 >> level);
        EXPECT_EQ(levelParameter(level, GL_TEXTURE_HEIGHT), 4 >> level);
        EXPECT_EQ(levelParameter(level, GL_TEXTURE_INTERNAL_FORMAT), rgbDxt1);
        EXPECT_EQ(readCompressedLevel(level), Bytes(texture->pixels + 8 * level, texture->pixels + 8 * level + 8));
    }
    // The maximum level is set to levels - 1 = 2, so the chain is complete.
    EXPECT_EQ(textureParameter(GL_TEXTURE_MAX_LEVEL), 2);
    EXPECT_TRUE(drainGlErrors().empty());
}

TEST_F(CompressedUpload, WithoutMipmapsOnlyLevelZeroIsSent)
{
    const auto texture = filledTexture(4, 4, rgbDxt1, 3, 24);
    texture->upload(GL_TEXTURE_2D, false);
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), 4);
    EXPECT_EQ(levelParameter(1, GL_TEXTURE_WIDTH), 0);
    // 1000 is GL's default, so without mipmaps the maximum level is left untouched.
    EXPECT_EQ(textureParameter(GL_TEXTURE_MAX_LEVEL), 1000);
    EXPECT_TRUE(drainGlErrors().empty());
}

TEST_F(CompressedUpload, LevelsStopAtTheBufferEndAndAtOneByOne)
{
    struct Case {
        const char* name;
        int levels, dataSize, levelsSent;
    };
    // 16 bytes hold levels 0 and 1 (8 each). 7 bytes hold less than one block, so nothing is sent
    // and the maximum level stays 1000. Ten levels stop after three, where the 4x4 chain reaches
    // 1x1.
    const Case cases[] = {
        {"buffer holds two of three levels", 3, 16, 2},
        {"buffer short of the top level", 3, 7, 0},
        {"more levels than a 4x4 chain has", 10, 80, 3},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A new texture for each case, so levels from the previous case cannot linger; the loop
        // checks up to level 3 to see that nothing past the chain was sent.
        GLuint fresh = 0;
        glGenTextures(1, &fresh);
        glBindTexture(GL_TEXTURE_2D, fresh);
        filledTexture(4, 4, rgbDxt1, test.levels, test.dataSize)->upload(GL_TEXTURE_2D, true);
        for (int level = 0; level < 4; ++level) {
            EXPECT_EQ(levelParameter(level, GL_TEXTURE_WIDTH) != 0, level < test.levelsSent) << "level " << level;
        }
        EXPECT_EQ(textureParameter(GL_TEXTURE_MAX_LEVEL), test.levelsSent > 0 ? test.levelsSent - 1 : 1000);
        EXPECT_TRUE(drainGlErrors().empty());
        glDeleteTextures(1, &fresh);
    }
}

TEST_F(CompressedUpload, S3tcFilesReadBackLevelByLevelAsTheReferenceDecodes)
{
    struct Kind {
        const char* fourCc;
        bool alphaFlag;
        int format;
    };
    const Kind kinds[] = {
        {"DXT1", false, rgbDxt1}, {"DXT1", true, rgbaDxt1}, {"DXT3", false, dxt3}, {"DXT5", false, dxt5}};
    struct Size {
        int width, height, levels;
    };
    // 16x8 has 5 levels down to 1x1. 13x7 has 4 levels: 13x7, 6x3, 3x1 and 1x1, because 7 >> 3 is
    // 0 and is clamped to 1. 8x8 has only its top level.
    const Size sizes[] = {{16, 8, 5}, {13, 7, 4}, {8, 8, 1}};
    // A fixed seed, so the random blocks and any failure repeat from run to run.
    std::mt19937 generator(1184);
    int largest = 0;
    int levelsCompared = 0;
    for (const Kind& kind : kinds) {
        for (const Size& size : sizes) {
            SCOPED_TRACE(std::string(kind.fourCc) + (kind.alphaFlag ? " with alpha " : " ")
                + std::to_string(size.width) + "x" + std::to_string(size.height));
            Bytes blocks;
            for (int level = 0; level < size.levels; ++level) {
                const std::size_t bytes =
                    CompressedTexture::levelSize(kind.format, size.width >> level, size.height >> level);
                for (std::size_t i = 0; i < bytes; ++i) {
                    blocks.push_back(static_cast<unsigned char>(generator()));
                }
            }
            dds::Fields fields = dds::compressed(kind.fourCc, static_cast<std::uint32_t>(size.width),
                static_cast<std::uint32_t>(size.height));
            // The alpha-pixels flag is what makes DXT1 load as the RGBA format instead of RGB.
            fields.pixelFlags |= kind.alphaFlag ? dds::alphaPixels : 0;
            fields.mipmapCount = static_cast<std::uint32_t>(size.levels);
            const Bytes file = dds::file(fields, blocks);
            const std::unique_ptr<Texture> texture = loadBytes<DdsLoader>(file);
            ASSERT_NE(texture, nullptr);
            ASSERT_EQ(texture->levels, size.levels);
            texture->upload(GL_TEXTURE_2D, true);
            ASSERT_TRUE(drainGlErrors().empty());

            std::size_t offset = 0;
            for (int level = 0; level < size.levels; ++level) {
                SCOPED_TRACE(level);
                const int width = std::max(size.width >> level, 1);
                const int height = std::max(size.height >> level, 1);
                ASSERT_EQ(levelParameter(level, GL_TEXTURE_WIDTH), width);
                ASSERT_EQ(levelParameter(level, GL_TEXTURE_HEIGHT), height);
                const Bytes expected = referenceDecode(kind.format, width, height, blocks.data() + offset);
                const int difference = largestDifference(readLevel(level), expected);
                // Allows one step either way for the rounding of interpolated colours and alphas,
                // since the reference always rounds down.
                EXPECT_LE(difference, 1);
                largest = std::max(largest, difference);
                ++levelsCompared;
                offset += CompressedTexture::levelSize(kind.format, width, height);
            }
            EXPECT_EQ(textureParameter(GL_TEXTURE_MAX_LEVEL), size.levels - 1);
        }
    }
    // With 4 kinds and 5 + 4 + 1 levels per kind, 40 levels are compared.
    std::printf("compared %d S3TC levels with the reference decoding; largest channel difference %d\n",
        levelsCompared, largest);
}

// A file without a stored chain: sampling under the mipmapped minification filter that
// createTexture2D sets must see level 0, not an incomplete texture.
TEST_F(CompressedUpload, SingleLevelFileSamplesUnderTheMipmappedFilter)
{
    // Both endpoints are 0xF800 (stored little-endian), which is pure red in 5-6-5, and every
    // index is 0, so every texel is red; four blocks cover the 8x8 image.
    const Bytes redBlock = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    Bytes blocks;
    for (int i = 0; i < 4; ++i) {
        blocks.insert(blocks.end(), redBlock.begin(), redBlock.end());
    }
    const std::string path = testing::TempDir() + "glintvale-single-level.dds";
    // No mipmap count is given, so the file loads as a single level.
    const Bytes file = dds::file(dds::compressed("DXT1", 8, 8), blocks);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);

    const GLuint texture = createTexture2D(path.c_str());
    // The file is deleted as soon as it is loaded; the texture no longer needs it.
    std::remove(path.c_str());
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    // A maximum level of 0 is what makes the single level complete under the mipmapped
    // minification filter.
    EXPECT_EQ(textureParameter(GL_TEXTURE_MAX_LEVEL), 0);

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
    // Only RGB is compared; replace mode shows the texture's red, while green would mean texturing
    // was off.
    EXPECT_EQ(Bytes(pixel, pixel + 3), (Bytes {255, 0, 0}));

    // Puts the environment mode and colour back to their defaults, so later tests draw as before.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor3f(1.0f, 1.0f, 1.0f);
    glDeleteTextures(1, &texture);
    EXPECT_TRUE(drainGlErrors().empty());
}
