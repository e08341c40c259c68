// Texture: the buffer it allocates, how putRow fills it, and what upload hands to OpenGL
// (read back from the test binary's real context).
#include "GlState.h"

#include "Texture.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace glintvale;

namespace {

using Bytes = std::vector<unsigned char>;

// Pixel x holds first + 4x through first + 4x + 3, so every stored byte shows which pixel and
// channel it came from. For example, sourceRow(2, 10) gives 10 11 12 13 and 14 15 16 17. Values
// wrap past 255 because of the unsigned char casts.
std::vector<SourcePixel> sourceRow(int width, unsigned char first)
{
    std::vector<SourcePixel> row;
    for (int x = 0; x < width; ++x) {
        const auto base = static_cast<unsigned char>(first + 4 * x);
        row.push_back(SourcePixel{base, static_cast<unsigned char>(base + 1), static_cast<unsigned char>(base + 2),
            static_cast<unsigned char>(base + 3)});
    }
    return row;
}

Bytes allPixels(const Texture& texture)
{
    // Copies width * height * components bytes from pixels, so the texture must have a buffer;
    // textures of refused sizes are never passed here.
    return Bytes(texture.pixels, texture.pixels + texture.width * texture.height * texture.components);
}

// Binds a fresh texture object for one test and deletes it afterwards.
class BoundTexture {
public:
    // Alignment 1 keeps rows of odd byte counts, such as 3 RGB pixels (9 bytes), from being padded
    // on upload or on read back. The destructor restores 4, the OpenGL default, so later tests
    // start from the usual state.
    explicit BoundTexture(GLenum target)
        : target(target)
    {
        glGenTextures(1, &name);
        glBindTexture(target, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
    }

    ~BoundTexture()
    {
        glDeleteTextures(1, &name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
    }

    GLint levelParameter(GLint level, GLenum parameter) const
    {
        return readTextureLevelParameter(level, parameter, target);
    }

    // Width and height of the first `count` levels; 0 x 0 for a level not defined.
    std::vector<std::pair<GLint, GLint>> levelSizes(GLint count) const
    {
        std::vector<std::pair<GLint, GLint>> sizes;
        for (GLint level = 0; level < count; ++level) {
            sizes.emplace_back(levelParameter(level, GL_TEXTURE_WIDTH), levelParameter(level, GL_TEXTURE_HEIGHT));
        }
        return sizes;
    }

    Bytes readLevel(GLint level, GLenum format, int byteCount) const
    {
        // Prefilled with 0xCD so that bytes glGetTexImage leaves unwritten cannot match a
        // zero-filled expectation.
        Bytes bytes(static_cast<std::size_t>(byteCount), 0xCD);
        glGetTexImage(target, level, format, GL_UNSIGNED_BYTE, bytes.data());
        return bytes;
    }

private:
    GLenum target;
    GLuint name = 0;
};

} // namespace

TEST(Texture, ConstructorZeroFillsAndChoosesTheFormat)
{
    struct Case {
        int components;
        int format;
    };
    // Two components have no format and get -1, yet still receive a zeroed buffer.
    for (const Case c : {Case{1, GL_ALPHA}, Case{3, GL_RGB}, Case{4, GL_RGBA}, Case{2, -1}}) {
        Texture texture(5, 3, c.components);
        ASSERT_NE(texture.pixels, nullptr);
        EXPECT_EQ(texture.format, c.format) << c.components << " components";
        EXPECT_EQ(texture.levels, 1);
        EXPECT_FALSE(texture.compressed);
        // 5x3 is 15 pixels, each of c.components zero bytes.
        EXPECT_EQ(allPixels(texture), Bytes(static_cast<std::size_t>(15 * c.components), 0));
    }
}

TEST(Texture, SizesOutsideTheRuleGetNoPixels)
{
    // A zero or negative side, or a side above 16384, leaves pixels null. putRow is still called
    // on each such texture, so it must cope with a null buffer.
    const int sizes[][2] = {{0, 1}, {1, 0}, {-1, 5}, {5, -1}, {16385, 1}, {1, 16385}};
    for (const auto& size : sizes) {
        Texture texture(size[0], size[1], 3);
        EXPECT_EQ(texture.pixels, nullptr) << size[0] << "x" << size[1];
        const auto row = sourceRow(1, 0);
        texture.putRow(0, row.data());
    }
    // 16384 * 16384 * 4 = 1073741824 bytes, the upper edge of the accepted sizes.
    Texture largest(16384, 16384, 4);
    EXPECT_NE(largest.pixels, nullptr) << "1 GiB, the largest accepted texture";
}

TEST(Texture, PutRowIgnoresRowsOutsideTheImage)
{
    Texture texture(2, 3, 3);
    const auto row = sourceRow(2, 10);
    texture.putRow(-1, row.data());
    texture.putRow(3, row.data());
    EXPECT_EQ(allPixels(texture), Bytes(18, 0));

    // Row 2 of a 2x3 RGB texture starts at byte 2 * 2 * 3 = 12. Only the first three bytes of each
    // source pixel are kept: 10 11 12 and 14 15 16.
    texture.putRow(2, row.data());
    EXPECT_EQ(allPixels(texture), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 11, 12, 14, 15, 16}));
}

TEST(Texture, PutRowKeepsTheComponentsItStores)
{
    const auto row = sourceRow(2, 10); // 10 11 12 13, 14 15 16 17
    struct Case {
        int components;
        Bytes stored;
    };
    // Each row lists what row 1 holds. Three components drop the fourth byte, one component keeps
    // only the first, and two components store nothing.
    const Case cases[] = {
        {4, {10, 11, 12, 13, 14, 15, 16, 17}},
        {3, {10, 11, 12, 14, 15, 16}},
        {1, {10, 14}},
        {2, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Texture texture(2, 2, c.components);
        texture.putRow(1, row.data());
        // putRow(1, ...) leaves row 0 as zeros, so the expected bytes are a zero row of the same
        // length followed by the stored row.
        Bytes expected(c.stored.size(), 0);
        expected.insert(expected.end(), c.stored.begin(), c.stored.end());
        EXPECT_EQ(allPixels(texture), expected) << c.components << " components";
    }
}

TEST(TextureUpload, TwoDimensionalWithMipmapsBuildsTheWholeChain)
{
    Texture texture(4, 2, 3);
    texture.putRow(0, sourceRow(4, 1).data());
    texture.putRow(1, sourceRow(4, 100).data());

    BoundTexture bound(GL_TEXTURE_2D);
    texture.upload(GL_TEXTURE_2D, true);
    // The chain for 4x2 halves each side down to 1: 4x2, 2x1, 1x1. Level 3 is never defined, so it
    // reads back as 0x0.
    EXPECT_EQ(bound.levelSizes(4), (std::vector<std::pair<GLint, GLint>> {{4, 2}, {2, 1}, {1, 1}, {0, 0}}));
    // 4 * 2 * 3 = 24 bytes at alignment 1, the whole buffer.
    EXPECT_EQ(bound.readLevel(0, GL_RGB, 24), allPixels(texture));
    EXPECT_TRUE(drainGlErrors().empty());
}

TEST(TextureUpload, TwoDimensionalWithoutMipmapsSendsLevelZeroOnly)
{
    Texture texture(3, 1, 4);
    texture.putRow(0, sourceRow(3, 7).data());

    BoundTexture bound(GL_TEXTURE_2D);
    texture.upload(GL_TEXTURE_2D, false);
    // Level 1 reads 0x0, so without mipmaps only level 0 is sent.
    EXPECT_EQ(bound.levelSizes(2), (std::vector<std::pair<GLint, GLint>> {{3, 1}, {0, 0}}));
    EXPECT_EQ(bound.readLevel(0, GL_RGBA, 12), allPixels(texture));
    EXPECT_TRUE(drainGlErrors().empty());
}

TEST(TextureUpload, OneComponentKeepsItsValuesAsAlpha)
{
    Texture texture(4, 1, 1);
    texture.putRow(0, sourceRow(4, 10).data());
    const Bytes values(texture.pixels, texture.pixels + 4);

    for (const bool mipmaps : {false, true}) {
        BoundTexture bound(GL_TEXTURE_2D);
        texture.upload(GL_TEXTURE_2D, mipmaps);
        // A one-component texture is sent as GL_ALPHA, so the 8 bits land in alpha and read back
        // unchanged as GL_ALPHA, both with and without mipmaps.
        EXPECT_EQ(bound.levelParameter(0, GL_TEXTURE_ALPHA_SIZE), 8);
        EXPECT_EQ(bound.readLevel(0, GL_ALPHA, 4), values);
        EXPECT_TRUE(drainGlErrors().empty());
    }
}

TEST(TextureUpload, OneDimensionalUsesTheWidthOnly)
{
    Texture texture(4, 3, 3);
    texture.putRow(0, sourceRow(4, 20).data());
    texture.putRow(2, sourceRow(4, 200).data());
    // A 1D upload sends only row 0 (4 pixels * 3 = 12 bytes); rows 1 and 2 never reach OpenGL.
    const Bytes firstRow(texture.pixels, texture.pixels + 12);

    for (const bool mipmaps : {false, true}) {
        BoundTexture bound(GL_TEXTURE_1D);
        texture.upload(GL_TEXTURE_1D, mipmaps);
        EXPECT_EQ(bound.levelParameter(0, GL_TEXTURE_WIDTH), 4);
        EXPECT_EQ(bound.levelParameter(0, GL_TEXTURE_HEIGHT), 1);
        // A width of 4 gives levels of width 4, 2 and 1, so level 2 exists only with mipmaps.
        EXPECT_EQ(bound.levelParameter(2, GL_TEXTURE_WIDTH), mipmaps ? 1 : 0);
        EXPECT_EQ(bound.readLevel(0, GL_RGB, 12), firstRow);
        EXPECT_TRUE(drainGlErrors().empty());
    }
}

TEST(TextureUpload, ATextureWithoutPixelsUploadsNothing)
{
    // A zero width gives no pixels, so upload defines no level at all, even with mipmaps asked
    // for.
    Texture texture(0, 4, 3);
    BoundTexture bound(GL_TEXTURE_2D);
    texture.upload(GL_TEXTURE_2D, true);
    EXPECT_EQ(bound.levelParameter(0, GL_TEXTURE_WIDTH), 0);
}
