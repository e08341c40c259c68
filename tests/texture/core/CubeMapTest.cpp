// Cube maps on Mesa: six distinct faces from DDS (plain and DXT1) and KTX (1 and 2) files,
// each face and level read back with glGetTexImage, and sampled through OpenGL's cube-map
// lookup to show which stored row is the top of a face.
#include "DdsFile.h"
#include "GlState.h"
#include "KtxFile.h"
#include "LoaderTestBytes.h"
#include "ScratchDirectory.h"
#include "TestBytes.h"

#include "CompressedTexture.h"
#include "CompressedTextureTestAccess.h"
#include "CreateTexture.h"
#include "CubeTexture.h"
#include "LoadFailure.h"
#include "LoaderRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace glintvale;
using namespace imagefiles;

namespace {

// Builds cube-map files in memory and checks what the loaders and GL make of them. DDS files are
// laid out face after face and KTX files level after level. Plain texels differ by face, level,
// column and row, and DXT1 faces are single-colour blocks. Each test writes a file, loads it with
// createTextureCube, loadCubeTexture, createTexture2D or loadTexture, and compares the
// glGetTexImage read-back or the CPU faces with expectations regenerated by the same helpers. The
// fixture resets GL state around each test and deletes the texture whose name it holds. Refused
// files are checked against their exact lastLoadFailure reason.
constexpr int faces = 6;

// Texel (x, y) of a plain face at a level: every face, level, column and row its own colour.
Bytes plainTexel(int face, int level, int x, int y)
{
    // Channels are face*40+10, x*16+level*4, y*16+level*4+2 and 200+face, so for sides up to 8 no
    // two texels of one face and level match. For example, face 1, level 0, x 2, y 3 gives {50,
    // 32, 50, 201}.
    return {static_cast<unsigned char>(face * 40 + 10), static_cast<unsigned char>(x * 16 + level * 4),
        static_cast<unsigned char>(y * 16 + level * 4 + 2), static_cast<unsigned char>(200 + face)};
}

// The RGBA texels of one face level, row 0 first; `order` picks and orders their bytes.
Bytes plainLevel(int face, int level, int side, std::array<int, 4> order)
{
    // Each texel contributes one byte per entry of order, so bgra writes bytes 2, 1, 0, 3; the
    // level is side*side*4 bytes with tight rows.
    Bytes bytes;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const Bytes texel = plainTexel(face, level, x, y);
            for (int channel : order) {
                bytes.push_back(texel[static_cast<std::size_t>(channel)]);
            }
        }
    }
    return bytes;
}

constexpr std::array<int, 4> rgba {0, 1, 2, 3};
// bgra swaps red and blue into the byte order that ddsPlainCube's masks give in a little-endian
// 32-bit texel.
constexpr std::array<int, 4> bgra {2, 1, 0, 3};

// Colours every face and level of the DXT1 files shows: 5:6:5 values of full or no intensity.
constexpr std::uint16_t faceColours[faces] = {0xF800, 0x07E0, 0x001F, 0xFFE0, 0xF81F, 0x07FF};

// Level 0 shows the face's colour and every other level its bitwise inverse, so 0xF800 at level 0
// becomes 0x07FF at level 1.
std::uint16_t dxt1Colour(int face, int level)
{
    return static_cast<std::uint16_t>(level == 0 ? faceColours[face] : faceColours[face] ^ 0xFFFF);
}

Bytes expandedColour(std::uint16_t colour)
{
    // Any nonzero 5:6:5 field maps to 255 and a zero one to 0, which matches decoding because the
    // fields used are all ones or all zeros; 0x07FF gives {0, 255, 255, 255}.
    return {static_cast<unsigned char>((colour >> 11) != 0 ? 255 : 0),
        static_cast<unsigned char>(((colour >> 5) & 63) != 0 ? 255 : 0), static_cast<unsigned char>((colour & 31) != 0 ? 255 : 0),
        255};
}

// Blocks of one colour (both end points equal, every index 0) for a level of side x side.
Bytes dxt1Level(int face, int level, int side)
{
    const std::uint16_t colour = dxt1Colour(face, level);
    // The colour is stored little-endian twice as both end points, followed by four zero bytes of
    // indices, so every texel takes end point 0.
    const Bytes block = {static_cast<unsigned char>(colour), static_cast<unsigned char>(colour >> 8),
        static_cast<unsigned char>(colour), static_cast<unsigned char>(colour >> 8), 0, 0, 0, 0};
    Bytes bytes;
    // There is one 8-byte block per 4x4 tile, rounded up: side 8 gives 4 blocks, and sides 2 and 1
    // still take one.
    for (int i = 0; i < ((side + 3) / 4) * ((side + 3) / 4); ++i) {
        bytes.insert(bytes.end(), block.begin(), block.end());
    }
    return bytes;
}

// Face after face, each with its levels, as DDS stores a cube map.
template <class Level>
Bytes faceMajor(int side, int levels, Level level)
{
    // Each level halves the side, floored at 1, so side 8 with 2 levels gives faces of 8 and 4;
    // the level callback gets face, level and that side.
    std::vector<Bytes> parts;
    for (int face = 0; face < faces; ++face) {
        for (int l = 0; l < levels; ++l) {
            parts.push_back(level(face, l, std::max(side >> l, 1)));
        }
    }
    return joined(parts);
}

// Level after level, each with its six faces, as KTX stores one.
template <class Level>
std::vector<Bytes> levelMajor(int side, int levels, Level level)
{
    // Each entry holds one level with its six faces in face order, the per-level list the KTX
    // writers take.
    std::vector<Bytes> parts;
    for (int l = 0; l < levels; ++l) {
        std::vector<Bytes> faceParts;
        for (int face = 0; face < faces; ++face) {
            faceParts.push_back(level(face, l, std::max(side >> l, 1)));
        }
        parts.push_back(joined(faceParts));
    }
    return parts;
}

// The DDS cube-map flag plus six face bits; the five-face case below drops the highest of them
// (0x7C00 instead of 0xFC00).
constexpr std::uint32_t caps2AllFaces = 0x200 | 0xFC00;

Bytes ddsPlainCube(int side, int levels)
{
    // 32 bits per texel with red, green, blue and alpha masks on bytes 2, 1, 0 and 3 of a
    // little-endian word, which matches the bgra data.
    ddsfile::Fields fields = ddsfile::uncompressed(static_cast<std::uint32_t>(side), static_cast<std::uint32_t>(side),
        ddsfile::rgb | ddsfile::alphaPixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    fields.mipmapCount = static_cast<std::uint32_t>(levels);
    fields.caps2 = caps2AllFaces;
    return ddsfile::file(fields, faceMajor(side, levels, [](int f, int l, int s) { return plainLevel(f, l, s, bgra); }));
}

Bytes ddsDxt1Cube(int side, int levels)
{
    ddsfile::Fields fields = ddsfile::compressed("DXT1", static_cast<std::uint32_t>(side), static_cast<std::uint32_t>(side));
    fields.mipmapCount = static_cast<std::uint32_t>(levels);
    fields.caps2 = caps2AllFaces;
    return ddsfile::file(fields, faceMajor(side, levels, dxt1Level));
}

Bytes ktx1PlainCube(int side, int levels)
{
    // Format fields keep their defaults; the first test expects this cube to read back as the rgba
    // texels written.
    ktxfile::Ktx1Fields fields;
    fields.width = fields.height = static_cast<std::uint32_t>(side);
    fields.faces = faces;
    fields.levels = static_cast<std::uint32_t>(levels);
    return ktxfile::ktx1File(fields, levelMajor(side, levels, [](int f, int l, int s) { return plainLevel(f, l, s, rgba); }));
}

Bytes ktx2Dxt1Cube(int side, int levels)
{
    ktxfile::Ktx2Fields fields;
    fields.vkFormat = 131; // BC1_RGB_UNORM_BLOCK
    fields.width = fields.height = static_cast<std::uint32_t>(side);
    fields.faces = faces;
    fields.levels = static_cast<std::uint32_t>(levels);
    // Zstandard supercompression, so reading this cube back also covers inflating each level
    // before its faces are split.
    fields.scheme = ktxfile::zstd;
    return ktxfile::ktx2File(fields, levelMajor(side, levels, dxt1Level));
}

// RGB texels of one face level, each row followed by padding to 4 bytes or not.
Bytes rgbLevel(int face, int level, int side, bool padRows)
{
    Bytes bytes;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const Bytes texel = plainTexel(face, level, x, y);
            bytes.insert(bytes.end(), texel.begin(), texel.begin() + 3);
        }
        // Padding goes by the size of the whole level, which starts empty, so each row ends on a
        // 4-byte boundary. Side 2 rows of 6 bytes grow to 8, side 1 rows of 3 grow to 4, and side
        // 4 rows of 12 stay as they are.
        while (padRows && bytes.size() % 4 != 0) {
            bytes.push_back(0xEE);
        }
    }
    return bytes;
}

Bytes ktx1RgbCube(int side, int levels, bool padRows)
{
    ktxfile::Ktx1Fields fields;
    fields.glFormat = fields.glBaseInternalFormat = ktxfile::glRgb;
    fields.glInternalFormat = 0x8051; // GL_RGB8
    fields.width = fields.height = static_cast<std::uint32_t>(side);
    fields.faces = faces;
    fields.levels = static_cast<std::uint32_t>(levels);
    return ktxfile::ktx1File(
        fields, levelMajor(side, levels, [padRows](int f, int l, int s) { return rgbLevel(f, l, s, padRows); }));
}

// A plain RGBA8 cube map of side x side faces, one level.
ktxfile::Ktx1Fields ktx1PlainFields(int side)
{
    ktxfile::Ktx1Fields fields;
    fields.width = fields.height = static_cast<std::uint32_t>(side);
    fields.faces = faces;
    return fields;
}

ktxfile::Ktx2Fields ktx2CubeFields(std::uint32_t vkFormat, int side, std::uint32_t scheme)
{
    // A one-level KTX 2 cube map with the given format and supercompression; callers set levels or
    // layers afterwards.
    ktxfile::Ktx2Fields fields;
    fields.vkFormat = vkFormat;
    fields.width = fields.height = static_cast<std::uint32_t>(side);
    fields.faces = faces;
    fields.scheme = scheme;
    return fields;
}

// `texels` RGBA texels of 32-bit floats from 0 to 1, each channel its own value.
Bytes floatFaces(int texels)
{
    Bytes bytes;
    for (int i = 0; i < texels * 4; ++i) {
        // i % 37 cycles through 37 values from 0 to 1, so neighbouring channels differ; memcpy
        // stores each float in the machine's byte order.
        const float value = static_cast<float>(i % 37) / 36.0f;
        unsigned char stored[4];
        std::memcpy(stored, &value, 4);
        bytes.insert(bytes.end(), stored, stored + 4);
    }
    return bytes;
}

// What a texture holds: its blocks with every level, or its plain texels.
Bytes texelsOf(const Texture& texture)
{
    // A compressed texture gives its whole dataSize, covering all levels, while a plain one gives
    // only width*height*components bytes, its top level.
    const std::size_t size = texture.compressed ? static_cast<std::size_t>(static_cast<const CompressedTexture&>(texture).dataSize)
                                                : static_cast<std::size_t>(texture.width) * texture.height * texture.components;
    return Bytes(texture.pixels, texture.pixels + size);
}

Bytes readFace(int face, int level)
{
    // The face targets are consecutive GL enums, so faces 0 to 5 map to +X, -X, +Y, -Y, +Z, -Z.
    const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
    const int width = readTextureLevelParameter(level, GL_TEXTURE_WIDTH, target);
    const int height = readTextureLevelParameter(level, GL_TEXTURE_HEIGHT, target);
    Bytes rgbaBytes(static_cast<std::size_t>(width * height * 4));
    // Pack alignment 1 keeps rows tight so width*height*4 bytes are filled exactly; GL converts
    // any internal format to RGBA bytes, and the cube map must be bound.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(target, level, GL_RGBA, GL_UNSIGNED_BYTE, rgbaBytes.data());
    return rgbaBytes;
}

Bytes solid(const Bytes& texel, int count)
{
    Bytes bytes;
    for (int i = 0; i < count; ++i) {
        bytes.insert(bytes.end(), texel.begin(), texel.end());
    }
    return bytes;
}

class CubeMap : public testing::Test {
protected:
    void SetUp() override { resetGlState(); }

    void TearDown() override
    {
        // name is 0 when no texture was made or a test already deleted it, so it is never deleted
        // twice.
        if (name != 0) {
            glDeleteTextures(1, &name);
        }
        resetGlState();
    }

    // The file written under `fileName` and made a cube map, left bound.
    GLuint create(const char* fileName, const Bytes& file)
    {
        EXPECT_TRUE(writeFile(fileName, file));
        // Storing the name lets TearDown delete it even when a later assertion ends the test.
        name = createTextureCube(fileName);
        return name;
    }

    ScratchDirectory scratch {false};
    GLuint name = 0;
};

} // namespace

TEST_F(CubeMap, EveryFaceAndLevelReadsBackAsStoredInFaceOrder)
{
    struct Case {
        const char* fileName;
        Bytes file;
        bool plain;
    };
    // Every file holds an 8x8 cube of two levels; plain ones are checked texel by texel and DXT1
    // ones against one expanded colour.
    const Case cases[] = {
        {"plain.dds", ddsPlainCube(8, 2), true},
        {"dxt1.dds", ddsDxt1Cube(8, 2), false},
        {"plain.ktx", ktx1PlainCube(8, 2), true},
        {"dxt1.ktx2", ktx2Dxt1Cube(8, 2), false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.fileName);
        ASSERT_NE(create(test.fileName, test.file), 0u) << lastLoadFailure();
        // createTextureCube is expected to leave the new texture bound, which readFace depends on.
        EXPECT_EQ(readInteger(GL_TEXTURE_BINDING_CUBE_MAP), static_cast<GLint>(name));
        for (int face = 0; face < faces; ++face) {
            for (int level = 0; level < 2; ++level) {
                SCOPED_TRACE("face " + std::to_string(face) + " level " + std::to_string(level));
                const int side = 8 >> level;
                const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
                ASSERT_EQ(readTextureLevelParameter(level, GL_TEXTURE_WIDTH, target), side);
                // The plain DDS file stores bgra but is expected back in rgba order, so the
                // channel swap is checked too.
                const Bytes expected =
                    test.plain ? plainLevel(face, level, side, rgba) : solid(expandedColour(dxt1Colour(face, level)), side * side);
                EXPECT_EQ(readFace(face, level), expected);
            }
        }
        // Two stored levels give a maximum level of 1.
        EXPECT_EQ(readTextureParameter(GL_TEXTURE_MAX_LEVEL, GL_TEXTURE_CUBE_MAP), 1);
        EXPECT_TRUE(drainGlErrors().empty());
        // Deleting here and zeroing name lets the next case start clean without TearDown deleting
        // the texture again.
        glDeleteTextures(1, &name);
        name = 0;
    }
}

TEST_F(CubeMap, BlocksAreUploadedAsStoredWhereTheContextTakesThem)
{
    ASSERT_NE(create("dxt1.ktx2", ktx2Dxt1Cube(8, 2)), 0u) << lastLoadFailure();
    for (int face = 0; face < faces; ++face) {
        const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
        // The context takes DXT1, so every face keeps the compressed internal format.
        EXPECT_EQ(readTextureLevelParameter(0, GL_TEXTURE_INTERNAL_FORMAT, target), GL_COMPRESSED_RGB_S3TC_DXT1_EXT);
        // The buffer is sized from GL's report: level 0 of an 8x8 face is 4 blocks, 32 bytes.
        Bytes blocks(static_cast<std::size_t>(readTextureLevelParameter(0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, target)));
        glGetCompressedTexImage(target, 0, blocks.data());
        // After Zstandard inflation, the blocks must come back byte for byte as dxt1Level wrote
        // them.
        EXPECT_EQ(blocks, dxt1Level(face, 0, 8)) << "face " << face;
    }
}

TEST_F(CubeMap, FacesDecodedOnTheCpuShowWhatTheirBlocksShow)
{
    ASSERT_TRUE(writeFile("dxt1.dds", ddsDxt1Cube(8, 2)));
    // The cube is loaded without GL, and each face is then uploaded into a texture generated and
    // bound here; name lets TearDown delete it.
    const std::unique_ptr<CubeTexture> cube(loadCubeTexture("dxt1.dds"));
    ASSERT_NE(cube, nullptr) << lastLoadFailure();
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_CUBE_MAP, name);
    for (int face = 0; face < faces; ++face) {
        std::unique_ptr<Texture> texture = cube->faceTexture(face);
        ASSERT_NE(texture, nullptr);
        // With every compressed format refused, the test expects GL_RGB faces holding the decoded
        // colours rather than blocks.
        CompressedTextureTestAccess::refuseEveryFormat(static_cast<CompressedTexture&>(*texture));
        texture->upload(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, true);
    }
    for (int face = 0; face < faces; ++face) {
        const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
        EXPECT_EQ(readTextureLevelParameter(0, GL_TEXTURE_INTERNAL_FORMAT, target), GL_RGB);
        for (int level = 0; level < 2; ++level) {
            const int side = 8 >> level;
            EXPECT_EQ(readFace(face, level), solid(expandedColour(dxt1Colour(face, level)), side * side))
                << "face " << face << " level " << level;
        }
    }
    // Both stored levels reach GL.
    EXPECT_EQ(readTextureParameter(GL_TEXTURE_MAX_LEVEL, GL_TEXTURE_CUBE_MAP), 1);
    EXPECT_TRUE(drainGlErrors().empty());
}

TEST_F(CubeMap, PlainFacesOfOneLevelGetAGeneratedChain)
{
    ASSERT_NE(create("one-level.ktx", ktx1PlainCube(8, 1)), 0u) << lastLoadFailure();
    for (int face = 0; face < faces; ++face) {
        const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
        EXPECT_EQ(readFace(face, 0), plainLevel(face, 0, 8, rgba));
        // A one-level 8x8 face gets levels down to 1x1, so level 3 has width 8 >> 3 = 1.
        EXPECT_EQ(readTextureLevelParameter(3, GL_TEXTURE_WIDTH, target), 1) << "face " << face;
    }
    EXPECT_TRUE(drainGlErrors().empty());
}

// OpenGL picks a side face's t from minus the direction's y: t = 0, the first row uploaded,
// is the face's top. Both containers store a face's top row first, so faces go up unflipped.
TEST_F(CubeMap, TheFirstStoredRowIsTheTopOfASideFace)
{
    // On a 2x2 face each quarter is its own texel, so a direction picks column and row by whether
    // s and t fall below 0.5.
    ASSERT_NE(create("rows.ktx", ktx1PlainCube(2, 1)), 0u) << lastLoadFailure();
    // Nearest filtering keeps each sample exactly one stored texel.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glEnable(GL_TEXTURE_CUBE_MAP);
    // With fixed-function cube mapping and GL_REPLACE, the fragment colour is the texel itself.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    // Identity matrices make the quad cover the viewport, so pixel (10, 10) shows the sample.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    // For {1, 0.5, 0.5} the major axis is +X, with s = (-z + 1)/2 = 0.25 and t = (-y + 1)/2 =
    // 0.25, giving column 0, row 0. For {-0.5, 0.5, -1} on -Z, s = (-x + 1)/2 = 0.75 and t = 0.25,
    // giving column 1, row 0.
    struct Case {
        const char* name;
        float x, y, z;
        int face, column, row;
    };
    // Seen from inside the cube, +X's left edge is towards +Z and -X's towards -Z.
    const Case cases[] = {
        {"+X up, left", 1, 0.5f, 0.5f, 0, 0, 0},
        {"+X down, right", 1, -0.5f, -0.5f, 0, 1, 1},
        {"-X up, left", -1, 0.5f, -0.5f, 1, 0, 0},
        {"+Z down, left", -0.5f, -0.5f, 1, 4, 0, 1},
        {"-Z up, right", -0.5f, 0.5f, -1, 5, 1, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        glClear(GL_COLOR_BUFFER_BIT);
        glBegin(GL_QUADS);
        // All four vertices share one texture coordinate, so the whole quad samples a single
        // direction.
        glTexCoord3f(test.x, test.y, test.z);
        glVertex2f(-1, -1);
        glVertex2f(1, -1);
        glVertex2f(1, 1);
        glVertex2f(-1, 1);
        glEnd();
        Bytes pixel(4);
        glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        const Bytes expected = plainTexel(test.face, 0, test.column, test.row);
        // Only red, green and blue are compared.
        EXPECT_EQ(Bytes(pixel.begin(), pixel.begin() + 3), Bytes(expected.begin(), expected.begin() + 3));
    }
    glDisable(GL_TEXTURE_CUBE_MAP);
    EXPECT_TRUE(drainGlErrors().empty());
}

TEST_F(CubeMap, PlainFacesStoredBottomFirstGoUpTopFirst)
{
    ktxfile::Ktx1Fields fields;
    fields.width = fields.height = 4;
    fields.faces = faces;
    // T=u marks the first stored row as the bottom, so each face is expected back flipped: stored
    // row r is read as row 3 - r.
    fields.keyValues = {{"KTXorientation", "S=r,T=u"}};
    ASSERT_NE(create("up.ktx", ktxfile::ktx1File(fields, levelMajor(4, 1, [](int f, int l, int s) {
        return plainLevel(f, l, s, rgba);
    }))), 0u) << lastLoadFailure();
    for (int face = 0; face < faces; ++face) {
        const Bytes stored = plainLevel(face, 0, 4, rgba);
        Bytes topFirst(stored.size());
        for (int row = 0; row < 4; ++row) {
            // Each row is 16 bytes: 4 texels of 4 bytes.
            std::copy_n(stored.begin() + row * 16, 16, topFirst.begin() + (3 - row) * 16);
        }
        EXPECT_EQ(readFace(face, 0), topFirst) << "face " << face;
    }
}

TEST_F(CubeMap, FilesWithoutSixFacesGiveZeroAndDeleteTheirName)
{
    ddsfile::Fields fiveFaces = ddsfile::compressed("DXT1", 4, 4);
    // This leaves out the highest of the six face bits that caps2AllFaces sets.
    fiveFaces.caps2 = 0x200 | 0x7C00;
    ddsfile::Fields oblong = ddsfile::compressed("DXT1", 8, 4);
    oblong.caps2 = caps2AllFaces;
    // A 4x4 DXT1 face is one 8-byte block, so six faces need 48 bytes; this case supplies 40.
    ddsfile::Fields shortCube = ddsfile::compressed("DXT1", 4, 4);
    shortCube.caps2 = caps2AllFaces;
    ddsfile::Fields dx10Cube = ddsfile::dx10(71, 4, 4);
    dx10Cube.miscFlags = ddsfile::miscTextureCube;
    // oneFace keeps its default face count; its case expects the reason that it holds 1 face.
    ktxfile::Ktx2Fields oneFace;
    oneFace.width = oneFace.height = 2;
    struct Case {
        const char* fileName;
        Bytes file;
        const char* reason;
    };
    const Case cases[] = {
        {"flat.dds", ddsfile::file(ddsfile::compressed("DXT1", 4, 4), Bytes(48, 0)),
            "the DDS file holds no cube map: its header lacks the cube-map flag"},
        {"five.dds", ddsfile::file(fiveFaces, Bytes(48, 0)), "the DDS cube map holds 5 of the 6 faces"},
        {"oblong.dds", ddsfile::file(oblong, Bytes(96, 0)), "the DDS cube map's faces are 8x4; cube faces are square"},
        {"short.dds", ddsfile::file(shortCube, Bytes(40, 0)), "the DDS cube map holds 40 bytes and its six faces need 48"},
        // The DDS loader itself refuses a DX10 file too short for its slices.
        {"dx10-short.dds", ddsfile::file(dx10Cube, Bytes(40, 0)), "the DDS header gives 6 slices of 8 bytes and the file holds 40"},
        {"flat.ktx2", ktxfile::ktx2File(oneFace, {Bytes(16, 0)}), "the KTX 2 file holds 1 face and a cube map needs 6"},
        // Any format is read, as loadTexture reads it: this one is no PNG at all.
        {"flat.png", Bytes(16, 0), "not a PNG file: it does not start with the PNG signature"},
        {"missing.ktx", {}, "cannot open the file: No such file or directory"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.fileName);
        // missing.ktx has no bytes and is never written, so opening it fails.
        if (!test.file.empty()) {
            ASSERT_TRUE(writeFile(test.fileName, test.file));
        }
        // Each refusal gives 0 and its own reason, and leaves nothing bound to
        // GL_TEXTURE_CUBE_MAP.
        EXPECT_EQ(createTextureCube(test.fileName), 0u);
        EXPECT_STREQ(lastLoadFailure(), test.reason);
        EXPECT_EQ(readInteger(GL_TEXTURE_BINDING_CUBE_MAP), 0);
    }
    EXPECT_TRUE(drainGlErrors().empty());
}

namespace {

Bytes readTexture2D(int level)
{
    // A level of the bound 2D texture as tight RGBA bytes, sized from its reported width and
    // height.
    Bytes rgbaBytes(static_cast<std::size_t>(readTextureLevelParameter(level, GL_TEXTURE_WIDTH)
        * readTextureLevelParameter(level, GL_TEXTURE_HEIGHT) * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, rgbaBytes.data());
    return rgbaBytes;
}

} // namespace

// 2D textures from KTX files read back from Mesa as the same pixels or blocks in a DDS file do.
TEST_F(CubeMap, KtxTexturesUploadAsTheirDdsCounterparts)
{
    struct Case {
        const char* name;
        std::uint32_t vkFormat, dxgiFormat;
        std::size_t topLevelBytes;
    };
    // Each row pairs a KTX 2 vkFormat with the DXGI format the DDS file states, plus the size of
    // the 8x8 top level: four 16-byte blocks, or 8*8*4 plain bytes.
    const Case cases[] = {
        {"BC7", 145, 98, 64}, {"BC3", 137, 77, 64}, {"BC5", 141, 83, 64}, {"R8G8B8A8", 37, 28, 256},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // 8x8 with three levels; block bytes are arbitrary, plain ones counted.
        Bytes data;
        std::vector<Bytes> levels;
        for (int level = 0; level < 3; ++level) {
            // Each level is a quarter of the one above, floored at 16 bytes. That gives 64, 16, 16
            // for the block formats, whose 4x4 and 2x2 levels each take one block, and 256, 64, 16
            // for R8G8B8A8.
            Bytes bytes(test.topLevelBytes >> (2 * level));
            if (bytes.size() < 16) {
                bytes.resize(16);
            }
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                // Bytes wrap modulo 256; the level term keeps the levels apart.
                bytes[i] = static_cast<unsigned char>(i * 29 + level * 3 + 7);
            }
            levels.push_back(bytes);
            // The DDS file takes all levels in one run, the KTX 2 file one entry per level,
            // compressed with zlib.
            data.insert(data.end(), bytes.begin(), bytes.end());
        }
        ddsfile::Fields ddsFields = ddsfile::dx10(test.dxgiFormat, 8, 8);
        ddsFields.mipmapCount = 3;
        ktxfile::Ktx2Fields ktxFields;
        ktxFields.vkFormat = test.vkFormat;
        ktxFields.width = ktxFields.height = 8;
        ktxFields.levels = 3;
        ktxFields.scheme = ktxfile::zlib;
        ASSERT_TRUE(writeFile("same.dds", ddsfile::file(ddsFields, data)));
        ASSERT_TRUE(writeFile("same.ktx2", ktxfile::ktx2File(ktxFields, levels)));

        std::vector<Bytes> readBack[2];
        const char* files[2] = {"same.dds", "same.ktx2"};
        for (int i = 0; i < 2; ++i) {
            // Each file becomes its own 2D texture, which is read at every level and deleted
            // before the next; the fixture's name stays 0.
            const GLuint texture = createTexture2D(files[i]);
            ASSERT_NE(texture, 0u) << lastLoadFailure();
            for (int level = 0; level < 3; ++level) {
                readBack[i].push_back(readTexture2D(level));
            }
            glDeleteTextures(1, &texture);
        }
        // Equal RGBA read-backs show both containers gave GL the same data, whatever GL decodes it
        // to.
        EXPECT_EQ(readBack[1], readBack[0]);
    }
    EXPECT_TRUE(drainGlErrors().empty());
}

// Old-header rows are padded to 4 bytes unless a pitch is stated, in every face and level.
TEST(CubeTexture, DdsFacesOfOddRowsAreFoundWhereTheirPaddingPutsThem)
{
    ScratchDirectory scratch {false};
    for (bool pitchGiven : {false, true}) {
        SCOPED_TRACE(pitchGiven ? "pitch given" : "rows padded");
        // Without a pitch, three 3-byte texels pad to 12 bytes per row; with pitch 9 the rows stay
        // tight.
        const std::size_t stride = pitchGiven ? 9 : 12;
        Bytes data;
        Bytes expected[faces][2];
        for (int face = 0; face < faces; ++face) {
            for (int level = 0; level < 2; ++level) {
                // Level 1 of a 3x3 face is 1x1.
                const int side = 3 >> level;
                for (int y = 0; y < side; ++y) {
                    const std::size_t rowStart = data.size();
                    for (int x = 0; x < side; ++x) {
                        const Bytes texel = plainTexel(face, level, x, y);
                        // Data is stored blue, green, red to match the masks, while expected keeps
                        // red, green, blue with no padding.
                        data.insert(data.end(), {texel[2], texel[1], texel[0]});
                        expected[face][level].insert(expected[face][level].end(), texel.begin(), texel.begin() + 3);
                    }
                    // Rows are padded with 0xEE to their stride: 12 or 9 at level 0, while at
                    // level 1 the 3-byte row pads to 4 unless a pitch is given.
                    data.resize(rowStart + (level == 0 ? stride : pitchGiven ? 3 : 4), 0xEE);
                }
            }
        }
        ddsfile::Fields fields = ddsfile::uncompressed(3, 3, ddsfile::rgb, 24, 0xFF0000, 0xFF00, 0xFF, 0);
        fields.caps2 = caps2AllFaces;
        fields.mipmapCount = 2;
        if (pitchGiven) {
            fields.flags |= ddsfile::flagPitch;
            // The stated pitch covers only the top level's 9-byte rows.
            fields.pitchOrLinearSize = 9;
        }
        ASSERT_TRUE(writeFile("odd.dds", ddsfile::file(fields, data)));
        const std::unique_ptr<CubeTexture> cube(loadCubeTexture("odd.dds"));
        ASSERT_NE(cube, nullptr) << lastLoadFailure();
        // Three components, since no alpha mask was given.
        ASSERT_EQ(cube->components, 3);
        for (int face = 0; face < faces; ++face) {
            for (int level = 0; level < 2; ++level) {
                const unsigned char* texels = cube->faceLevel(face, level);
                // faceLevel and levelBytes must give tight RGB rows, so the padding has to be
                // skipped in every face and level.
                EXPECT_EQ(Bytes(texels, texels + cube->levelBytes(level)), expected[face][level])
                    << "face " << face << " level " << level;
            }
        }
    }
}

// loadCubeTexture's first face is loadTexture's picture, for every way a file lays its faces
// out: rows padded, pitched or tight, arrays of cube maps, levels without row padding,
// supercompressed and converted faces; a file one refuses the other refuses for the same reason.
TEST(CubeTexture, FirstFaceIsWhatLoadTextureGives)
{
    ScratchDirectory scratch {false};
    struct Case {
        const char* name;
        const char* fileName;
        Bytes file;
        bool loads = true;
    };
    std::vector<Case> cases;

    // 3x3 24-bit faces whose rows the header's pitch of 12 pads.
    ddsfile::Fields pitched = ddsfile::uncompressed(3, 3, ddsfile::rgb, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    // A pitch of 12 matches rgbLevel's padding of 9-byte rows to 12.
    pitched.caps2 = caps2AllFaces;
    pitched.flags |= ddsfile::flagPitch;
    pitched.pitchOrLinearSize = 12;
    cases.push_back({"DDS 24-bit, pitch 12", "pitch.dds",
        ddsfile::file(pitched, faceMajor(3, 1, [](int f, int l, int s) { return rgbLevel(f, l, s, true); }))});
    cases.push_back({"DDS 32-bit, 2 levels", "plain.dds", ddsPlainCube(4, 2)});
    cases.push_back({"DDS DXT1, 2 levels", "dxt1.dds", ddsDxt1Cube(8, 2)});
    for (const std::uint32_t dxgiFormat : {28u, 71u}) {
        ddsfile::Fields array = ddsfile::dx10(dxgiFormat, 4, 4);
        array.arraySize = 2;
        array.miscFlags = ddsfile::miscTextureCube;
        // An array of two cube maps holds 12 faces: a 4x4 R8G8B8A8 face is 64 bytes and a 4x4 BC1
        // face one 8-byte block.
        const std::size_t faceBytes = dxgiFormat == 28 ? 64 : 8;
        cases.push_back({dxgiFormat == 28 ? "DX10 R8G8B8A8 array of 2 cube maps" : "DX10 BC1 array of 2 cube maps",
            dxgiFormat == 28 ? "array-rgba.dds" : "array-bc1.dds", ddsfile::file(array, counting(12 * faceBytes))});
    }

    cases.push_back({"KTX 1 RGBA8, 3 levels", "plain.ktx", ktx1PlainCube(4, 3)});
    // 4x4 RGB rows are 12 bytes and already aligned, so only the 2x2 and 1x1 levels differ from
    // the padded form.
    cases.push_back({"KTX 1 RGB8, small levels unpadded", "unpadded.ktx", ktx1RgbCube(4, 3, false)});
    ktxfile::Ktx1Fields ktx1Array = ktx1PlainFields(2);
    ktx1Array.arrayElements = 2;
    // 2x2 RGBA faces are 16 bytes, so the 12 faces of two cube maps take 12 * 16 bytes in one
    // level.
    cases.push_back({"KTX 1 array of 2 cube maps", "array.ktx", ktxfile::ktx1File(ktx1Array, {counting(12 * 16)})});
    ktxfile::Ktx2Fields ktx2Array = ktx2CubeFields(37, 2, ktxfile::zstd);
    ktx2Array.layers = 2;
    cases.push_back({"KTX 2 Zstandard array of 2 cube maps", "array.ktx2", ktxfile::ktx2File(ktx2Array, {counting(12 * 16)})});
    ktxfile::Ktx2Fields floats = ktx2CubeFields(109, 2, ktxfile::zlib);
    floats.levels = 2;
    // Level 0 holds six faces of 2x2 float texels, level 1 six faces of 1x1.
    cases.push_back({"KTX 2 zlib 32-bit float, 2 levels", "float.ktx2",
        ktxfile::ktx2File(floats, {floatFaces(6 * 4), floatFaces(6)})});
    cases.push_back({"KTX 2 Zstandard DXT1, 2 levels", "dxt1.ktx2", ktx2Dxt1Cube(8, 2)});
    // The level states 96 bytes and inflates to 80: the faces past the first are short.
    Bytes shortCube = ktxfile::ktx2File(ktx2CubeFields(37, 2, ktxfile::zstd), {counting(80)});
    // Only one byte is written; 96 fits in it and equals six 16-byte faces of a 2x2 RGBA cube.
    shortCube[ktxfile::ktx2LevelIndex + 16] = 96;
    cases.push_back({"KTX 2 cube map inflating short", "short.ktx2", shortCube, false});

    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_TRUE(writeFile(test.fileName, test.file));
        const std::unique_ptr<CubeTexture> cube(loadCubeTexture(test.fileName));
        // The failure is kept before loadTexture runs, since that call sets lastLoadFailure again.
        const std::string cubeFailure = lastLoadFailure();
        const std::unique_ptr<Texture> picture(loadTexture(test.fileName));
        if (!test.loads) {
            EXPECT_EQ(cube, nullptr);
            EXPECT_EQ(picture, nullptr);
            EXPECT_NE(cubeFailure, "");
            // A refused file must be refused by both loaders, with the same reason.
            EXPECT_EQ(cubeFailure, lastLoadFailure());
            continue;
        }
        ASSERT_NE(cube, nullptr) << cubeFailure;
        ASSERT_NE(picture, nullptr) << lastLoadFailure();
        // Only face 0 is compared; texelsOf covers every level of compressed faces but only the
        // top level of plain ones.
        const std::unique_ptr<Texture> face = cube->faceTexture(0);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->width, picture->width);
        EXPECT_EQ(face->components, picture->components);
        EXPECT_EQ(face->levels, picture->levels);
        EXPECT_EQ(face->format, picture->format);
        EXPECT_EQ(texelsOf(*face), texelsOf(*picture));
    }
}

// Small levels stored without row padding give the faces and levels that padded ones give.
TEST(CubeTexture, Ktx1LevelsWithoutRowPaddingGiveThePaddedFacesAndLevels)
{
    ScratchDirectory scratch {false};
    // At 4x4 the two files differ only in the 2x2 and 1x1 levels, whose rows of 6 and 3 bytes pad
    // to 8 and 4.
    ASSERT_TRUE(writeFile("padded.ktx", ktx1RgbCube(4, 3, true)));
    ASSERT_TRUE(writeFile("unpadded.ktx", ktx1RgbCube(4, 3, false)));
    const std::unique_ptr<CubeTexture> padded(loadCubeTexture("padded.ktx"));
    ASSERT_NE(padded, nullptr) << lastLoadFailure();
    const std::unique_ptr<CubeTexture> unpadded(loadCubeTexture("unpadded.ktx"));
    ASSERT_NE(unpadded, nullptr) << lastLoadFailure();
    ASSERT_EQ(unpadded->levels, 3);
    for (int face = 0; face < faces; ++face) {
        for (int level = 0; level < 3; ++level) {
            const int side = 4 >> level;
            Bytes expected;
            // The expected texels are tight RGB rows, the same for both files.
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    const Bytes texel = plainTexel(face, level, x, y);
                    expected.insert(expected.end(), texel.begin(), texel.begin() + 3);
                }
            }
            const unsigned char* texels = unpadded->faceLevel(face, level);
            EXPECT_EQ(Bytes(texels, texels + unpadded->levelBytes(level)), expected) << "face " << face << " level " << level;
            const unsigned char* fromPadded = padded->faceLevel(face, level);
            EXPECT_EQ(Bytes(fromPadded, fromPadded + padded->levelBytes(level)), expected);
        }
    }
}
