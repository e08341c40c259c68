// createTexture2D and createTexture in a real OpenGL context: the texture object each leaves
// bound, its sampling state and its mipmap chain, and every layer, face, slice and level of
// pictures of each kind read back with glGetTexImage.
#include "BmpFile.h"
#include "DdsFile.h"
#include "GlState.h"
#include "KtxFile.h"
#include "ScratchDirectory.h"
#include "TestBytes.h"

#include "CompressedTexture.h"
#include "CreateTexture.h"
#include "ImageFormats.h"
#include "NewImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace glintvale;
using namespace imagefiles;

TEST(CreateTexture2D, UploadsTheImageWithItsChainAndSamplingState)
{
    // The relative file names written and loaded below are used while scratch lives.
    ScratchDirectory scratch;
    // 2x2, 24 bits: rows of 6 bytes, which only an unpack alignment of 1 reads right.
    const Bytes pixels = {
        1, 2, 3, 4, 5, 6, 0, 0, //
        11, 12, 13, 14, 15, 16, 0, 0,
    };
    // Each 6-byte BMP row is padded to 8 by the two zeros, and the rows are stored bottom first.
    ASSERT_TRUE(writeFile("ground.bmp", bmpFile(BmpHeaderFields{2, 2}, {}, pixels)));
    // The caller leaves an alignment of 4, so the check after the call shows createTexture2D set 1
    // itself and left it there.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    const GLuint name = createTexture2D("ground.bmp");
    ASSERT_NE(name, 0u);
    EXPECT_EQ(readInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(name));
    EXPECT_EQ(readInteger(GL_UNPACK_ALIGNMENT), 1);
    EXPECT_EQ(readTextureParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(readTextureParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_EQ(readTextureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(readTextureParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(readTextureLevelParameter(0, GL_TEXTURE_WIDTH), 2);
    EXPECT_EQ(readTextureLevelParameter(1, GL_TEXTURE_WIDTH), 1);
    // OpenGL reports a width of 0 for a level the texture does not hold; 2x2 halves only once, to
    // 1x1.
    EXPECT_EQ(readTextureLevelParameter(2, GL_TEXTURE_WIDTH), 0) << "2x2 has a chain of two levels";

    // 2x2 texels of 3 bytes; the 0xCD fill shows any byte the read-back leaves unwritten.
    Bytes stored(12, 0xCD);
    // Tight 6-byte rows are read back only under a pack alignment of 1; the default of 4 is put
    // back right after.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, stored.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // The BMP's bytes are blue, green, red, so stored 1,2,3 reads back as 3,2,1; the stored rows
    // keep their order, since both the file and OpenGL put the bottom row first, and the padding
    // zeros never reach the texture.
    EXPECT_EQ(stored, (Bytes{3, 2, 1, 6, 5, 4, 13, 12, 11, 16, 15, 14}));
    EXPECT_TRUE(drainGlErrors().empty());
}

namespace {

// Every name below a bound that OpenGL holds a texture object for.
std::vector<GLuint> textureObjects()
{
    std::vector<GLuint> names;
    // glIsTexture counts a name only once it has been bound, and names of 4096 and above are never
    // looked at.
    for (GLuint name = 1; name < 4096; ++name) {
        if (glIsTexture(name)) {
            names.push_back(name);
        }
    }
    return names;
}

} // namespace

// A failed load must still print its message, record a reason and delete the name it generated, so
// that the list of texture objects matches the one taken before the call.
TEST(CreateTexture2D, FailedLoadGivesZeroAndLeavesNoTextureObject)
{
    ScratchDirectory scratch;
    // Four bytes that begin like a BMP but are far shorter than its 14-byte file header.
    ASSERT_TRUE(writeFile("corrupt.bmp", {'B', 'X', 0, 0}));
    struct Failure {
        const char* file;
        const char* message;
        const char* reason;
    };
    // Each failure pairs the exact text expected on stderr with a part of the text lastLoadFailure
    // must contain.
    const Failure failures[] = {
        {"missing.bmp", "Cannot load \"missing.bmp\"\n", "cannot open the file: No such file or directory"},
        {"corrupt.bmp", "No loader for corrupt.bmp !!!\n", "the BMP file header ends at byte 4 of 14"},
    };
    // A texture the test owns, so that there is an object to keep and a binding to lose.
    GLuint kept = 0;
    glGenTextures(1, &kept);
    // Binding kept makes glIsTexture count it, so before is not empty, and gives createTexture2D a
    // binding to replace.
    glBindTexture(GL_TEXTURE_2D, kept);
    const std::vector<GLuint> before = textureObjects();
    ASSERT_FALSE(before.empty());

    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.file);
        // Reset on each pass, so the check further down sees createTexture2D set 1 again and not a
        // value left by the pass before.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        testing::internal::CaptureStderr();
        EXPECT_EQ(createTexture2D(failure.file), 0u);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), failure.message);
        // The reason is matched as a substring, so lastLoadFailure may hold more text around it.
        EXPECT_NE(std::string(lastLoadFailure()).find(failure.reason), std::string::npos) << lastLoadFailure();

        EXPECT_EQ(textureObjects(), before) << "the generated name was deleted again";
        EXPECT_EQ(readInteger(GL_TEXTURE_BINDING_2D), 0) << "deleting the bound name binds the default texture";
        EXPECT_EQ(readInteger(GL_UNPACK_ALIGNMENT), 1);
        EXPECT_TRUE(drainGlErrors().empty());
    }
    // Only the name createTexture2D generated was deleted; the test's own texture survives both
    // failures.
    EXPECT_TRUE(glIsTexture(kept));
    glDeleteTextures(1, &kept);
}

namespace {

// Every field of Image::Shape is set in order; the cases pass a compressed OpenGL format as
// blockFormat for block pictures and leave 0 for plain texels.
Image::Shape shapeOf(int width, int height, int depth, int levels, int faces, int layers, Channels channels,
    int blockFormat = 0)
{
    Image::Shape shape;
    shape.width = width;
    shape.height = height;
    shape.depth = depth;
    shape.levels = levels;
    shape.faces = faces;
    shape.layers = layers;
    shape.channels = channels;
    shape.blockFormat = blockFormat;
    return shape;
}

// A picture of the shape whose every byte differs from its neighbours.
std::unique_ptr<Image> filledImage(const Image::Shape& shape)
{
    // A null result is passed on, and the callers then print lastLoadFailure.
    std::unique_ptr<Image> image = makeImage(shape, false);
    if (image) {
        const Bytes bytes = noiseBytes(image->totalBytes(), static_cast<unsigned>(image->totalBytes()));
        std::copy(bytes.begin(), bytes.end(), image->data());
    }
    return image;
}

// How a test reads a level back: its blocks, decoded texels as RGBA, or plain texels in the
// format they were sent in.
enum class Held { blocks, decoded, plain };

// The format plain texels of the channels read back in, as they were sent.
GLenum plainFormat(Channels channels)
{
    // Indexed by the Channels value, so this table's order must follow the enumerators: grey,
    // alpha, greyAlpha, rgb, rgba.
    const GLenum formats[] = {GL_LUMINANCE, GL_ALPHA, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA};
    return formats[static_cast<int>(channels)];
}

// What a level of the texture bound to `target` holds, every layer, face and slice one after
// another (a cube map's faces read one by one).
Bytes readLevel(GLenum target, int level, Held held, Channels channels)
{
    // Only a plain cube map is read face by face; a 2D array or cube map array is read in one
    // call, since its depth already counts the layers or layer-faces.
    const int faces = target == GL_TEXTURE_CUBE_MAP ? 6 : 1;
    Bytes all;
    for (int face = 0; face < faces; ++face) {
        const GLenum image = target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : target;
        // For an array, GL_TEXTURE_DEPTH is its layer count; for example, level 0 of 3 RGB layers
        // of 5x3 gives 5*3*3 = 45 texels, so 135 plain bytes.
        const std::size_t texels = static_cast<std::size_t>(readTextureLevelParameter(level, GL_TEXTURE_WIDTH, image))
            * readTextureLevelParameter(level, GL_TEXTURE_HEIGHT, image)
            * readTextureLevelParameter(level, GL_TEXTURE_DEPTH, image);
        // Block levels are sized by the compressed size OpenGL reports; decoded levels are read as
        // 4-byte RGBA, and plain ones in their own channel count.
        Bytes bytes(held == Held::blocks
                ? static_cast<std::size_t>(readTextureLevelParameter(level, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, image))
                : texels * (held == Held::plain ? channelCount(channels) : 4));
        // An alignment of 1 keeps odd rows tight: a 5-texel RGB row is 15 bytes and would
        // otherwise be padded to 16.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        if (held == Held::blocks) {
            glGetCompressedTexImage(image, level, bytes.data());
        } else {
            glGetTexImage(image, level, held == Held::plain ? plainFormat(channels) : GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        }
        // Faces are appended from positive X to negative Z, the order in which expectedLevel lists
        // a picture's faces.
        all.insert(all.end(), bytes.begin(), bytes.end());
    }
    return all;
}

// The picture's level as the texture must hold it, layer after layer and face after face: its
// blocks, its texels decoded to RGBA, or its plain texels with rows as stored, but for plain
// cube faces, which go top row first.
Bytes expectedLevel(const Image& image, int level, Held held, bool cube)
{
    Bytes all;
    // Layers outside and faces inside, matching the layer-face order OpenGL uses for a cube map
    // array level.
    for (int layer = 0; layer < image.shape().layers; ++layer) {
        for (int face = 0; face < image.shape().faces; ++face) {
            if (held == Held::decoded) {
                const std::vector<std::uint8_t> texels = image.rgba8(level, layer, face);
                all.insert(all.end(), texels.begin(), texels.end());
                continue;
            }
            const unsigned char* stored = image.data(level, layer, face);
            // A level is split into height times depth rows; for block levels these are just equal
            // slices, which join back into the whole level unchanged, since only plain faces are
            // ever turned.
            const int rows = image.levelHeight(level) * image.levelDepth(level);
            const std::size_t rowBytes = image.levelBytes(level) / static_cast<std::size_t>(rows);
            // Only plain cube faces stored bottom first are turned, so that stored row 3 of a
            // 4-row face comes out first; 2D, 3D and array levels, blocks and decoded texels keep
            // the stored order.
            const bool turn = held == Held::plain && cube && !image.rowZeroIsTop();
            for (int row = 0; row < rows; ++row) {
                // Rows are reversed within each face and never across faces, layers or slices.
                const unsigned char* from = stored + rowBytes * static_cast<std::size_t>(turn ? rows - 1 - row : row);
                all.insert(all.end(), from, from + rowBytes);
            }
        }
    }
    return all;
}

// Maps a texture target to the query for what is bound to it; any other target is treated as 2D.
GLenum bindingOf(GLenum target)
{
    switch (target) {
    case GL_TEXTURE_CUBE_MAP: return GL_TEXTURE_BINDING_CUBE_MAP;
    case GL_TEXTURE_2D_ARRAY: return GL_TEXTURE_BINDING_2D_ARRAY;
    case GL_TEXTURE_CUBE_MAP_ARRAY: return GL_TEXTURE_BINDING_CUBE_MAP_ARRAY;
    case GL_TEXTURE_3D: return GL_TEXTURE_BINDING_3D;
    default: return GL_TEXTURE_BINDING_2D;
    }
}

// Sets the extensions CompressedTexture treats as absent for the object's lifetime; the
// destructor's 0 makes every extension available again, and copying is deleted so that no copy
// resets the mask early.
class UnavailableExtensions {
public:
    explicit UnavailableExtensions(unsigned extensions) { CompressedTexture::setUnavailableExtensions(extensions); }
    ~UnavailableExtensions() { CompressedTexture::setUnavailableExtensions(0); }
    UnavailableExtensions(const UnavailableExtensions&) = delete;
    UnavailableExtensions& operator=(const UnavailableExtensions&) = delete;
};

constexpr int dxt1 = GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
constexpr int dxt5 = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
constexpr int bc7 = GL_COMPRESSED_RGBA_BPTC_UNORM;
// The initial GL_TEXTURE_MAX_LEVEL, which a texture keeps unless createTexture changes it.
constexpr GLint defaultMaxLevel = 1000;

} // namespace

// Each kind of picture becomes its own kind of texture with every level in place, under a
// caller's unpack state that would misread tight rows.
TEST(CreateTexture, EveryLayerFaceSliceAndLevelReadsBackAsThePictureHoldsIt)
{
    struct Case {
        const char* name;
        Image::Shape shape;
        GLenum target;
        GLint internalFormat;
        Held held;
        // For example, an 8x8 alpha picture of one level gets the built chain 8, 4, 2, 1, so four
        // levels.
        int levelsHeld; // by the texture: those sent, or the chain built
        // A partial chain is capped at its last level, as 3 of the 4 levels of 8x4 give 2; a whole
        // chain sent, as 4x4 in 3 levels, or a built one keeps the default; one block or decoded
        // level gives 0.
        GLint maxLevel;
        bool bottomFirst = false;
        unsigned unavailable = 0;
    };
    const Case cases[] = {
        {"2D RGBA, 3 of a chain of 4 levels", shapeOf(8, 4, 1, 3, 1, 1, Channels::rgba), GL_TEXTURE_2D, GL_RGBA, Held::plain, 3, 2},
        {"2D grey, the whole chain, rows bottom first", shapeOf(4, 4, 1, 3, 1, 1, Channels::grey), GL_TEXTURE_2D,
            GL_LUMINANCE, Held::plain, 3, defaultMaxLevel, true},
        {"2D grey and alpha, 2 levels", shapeOf(5, 3, 1, 2, 1, 1, Channels::greyAlpha), GL_TEXTURE_2D, GL_LUMINANCE_ALPHA,
            Held::plain, 2, 1},
        {"2D alpha, one level: GLU builds the chain", shapeOf(8, 8, 1, 1, 1, 1, Channels::alpha), GL_TEXTURE_2D, GL_ALPHA,
            Held::plain, 4, defaultMaxLevel},
        {"2D DXT5, one level", shapeOf(8, 8, 1, 1, 1, 1, Channels::rgba, dxt5), GL_TEXTURE_2D, dxt5, Held::blocks, 1, 0},
        {"2D array of 3 RGB layers, 2 levels", shapeOf(5, 3, 1, 2, 1, 3, Channels::rgb), GL_TEXTURE_2D_ARRAY, GL_RGB, Held::plain,
            2, 1},
        {"2D array of 3 DXT5 layers, 3 levels", shapeOf(8, 8, 1, 3, 1, 3, Channels::rgba, dxt5), GL_TEXTURE_2D_ARRAY, dxt5,
            Held::blocks, 3, 2},
        {"2D array of 3 DXT5 layers decoded without S3TC", shapeOf(8, 8, 1, 3, 1, 3, Channels::rgba, dxt5),
            GL_TEXTURE_2D_ARRAY, GL_RGBA, Held::decoded, 3, 2, false, CompressedTexture::s3tc},
        {"2D array of 2 grey layers, one level: a built chain", shapeOf(8, 8, 1, 1, 1, 2, Channels::grey),
            GL_TEXTURE_2D_ARRAY, GL_LUMINANCE, Held::plain, 4, defaultMaxLevel},
        {"3D RGBA of 4 slices, 3 levels", shapeOf(8, 8, 4, 3, 1, 1, Channels::rgba), GL_TEXTURE_3D, GL_RGBA, Held::plain, 3, 2},
        {"3D BC7 of 4 slices, 2 levels", shapeOf(8, 8, 4, 2, 1, 1, Channels::rgba, bc7), GL_TEXTURE_3D, bc7, Held::blocks, 2, 1},
        // No 3D texture takes S3TC blocks.
        {"3D DXT1 of 4 slices, 3 levels, decoded", shapeOf(8, 8, 4, 3, 1, 1, Channels::rgb, dxt1), GL_TEXTURE_3D, GL_RGB,
            Held::decoded, 3, 2},
        {"3D RGB of 4 slices, one level: a built chain", shapeOf(8, 4, 4, 1, 1, 1, Channels::rgb), GL_TEXTURE_3D, GL_RGB,
            Held::plain, 4, defaultMaxLevel},
        {"cube map RGBA, rows bottom first, 2 levels", shapeOf(4, 4, 1, 2, 6, 1, Channels::rgba), GL_TEXTURE_CUBE_MAP,
            GL_RGBA, Held::plain, 2, 1, true},
        {"cube map DXT1, rows bottom first, 2 levels", shapeOf(8, 8, 1, 2, 6, 1, Channels::rgb, dxt1), GL_TEXTURE_CUBE_MAP,
            dxt1, Held::blocks, 2, 1, true},
        {"cube map array of 2, RGB, rows bottom first, 2 levels", shapeOf(4, 4, 1, 2, 6, 2, Channels::rgb),
            GL_TEXTURE_CUBE_MAP_ARRAY, GL_RGB, Held::plain, 2, 1, true},
        {"cube map array of 2, DXT5 decoded without S3TC", shapeOf(4, 4, 1, 1, 6, 2, Channels::rgba, dxt5),
            GL_TEXTURE_CUBE_MAP_ARRAY, GL_RGBA, Held::decoded, 1, 0, false, CompressedTexture::s3tc},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case starts from the default state, so no binding or pixel store value carries over
        // from the case before.
        resetGlState();
        const std::unique_ptr<Image> image = filledImage(test.shape);
        ASSERT_NE(image, nullptr) << lastLoadFailure();
        // bottomFirst marks the picture's rows as stored bottom row first; only plain cube faces
        // are expected turned because of it.
        image->setRowZeroIsTop(!test.bottomFirst);
        // An alignment of 8 and a row length of 3 would make OpenGL skip or repeat texels of any
        // tight row wider than 3, so every level compared below also proves createTexture sent its
        // data under its own unpack state.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 3);
        GLenum target = 0;
        GLuint name = 0;
        {
            // Scoped so that the mask covers only the createTexture call and is cleared before any
            // assertion can leave the case.
            const UnavailableExtensions unavailable(test.unavailable);
            name = createTexture(*image, &target);
        }
        ASSERT_NE(name, 0u) << lastLoadFailure();
        EXPECT_EQ(target, test.target);
        EXPECT_EQ(readInteger(bindingOf(target)), static_cast<GLint>(name));
        EXPECT_EQ(readInteger(GL_UNPACK_ALIGNMENT), 8) << "the caller's unpack state is kept";
        EXPECT_EQ(readInteger(GL_UNPACK_ROW_LENGTH), 3);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);

        const GLenum firstImage = target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X : target;
        // For the decoded cases this is GL_RGB or GL_RGBA, showing that the blocks were decoded
        // rather than sent.
        EXPECT_EQ(readTextureLevelParameter(0, GL_TEXTURE_INTERNAL_FORMAT, firstImage), test.internalFormat);
        // Goes one level past levelsHeld: for 3 of a chain of 4 levels, levels 0 to 2 must have a
        // width and level 3 none, showing that no chain was built over a partial one.
        for (int level = 0; level <= test.levelsHeld; ++level) {
            EXPECT_EQ(readTextureLevelParameter(level, GL_TEXTURE_WIDTH, firstImage) != 0, level < test.levelsHeld)
                << "level " << level;
        }
        // Levels OpenGL built are its own; those sent are compared whole.
        for (int level = 0; level < test.shape.levels; ++level) {
            SCOPED_TRACE("level " + std::to_string(level));
            EXPECT_EQ(readLevel(target, level, test.held, test.shape.channels),
                expectedLevel(*image, level, test.held, target == GL_TEXTURE_CUBE_MAP || target == GL_TEXTURE_CUBE_MAP_ARRAY));
        }
        // Only 2D textures repeat; every other target is expected to clamp to the edge.
        const GLint wrap = target == GL_TEXTURE_2D ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        EXPECT_EQ(readTextureParameter(GL_TEXTURE_WRAP_S, target), wrap);
        EXPECT_EQ(readTextureParameter(GL_TEXTURE_WRAP_T, target), wrap);
        EXPECT_EQ(readTextureParameter(GL_TEXTURE_MIN_FILTER, target), GL_LINEAR_MIPMAP_LINEAR);
        EXPECT_EQ(readTextureParameter(GL_TEXTURE_MAG_FILTER, target), GL_LINEAR);
        EXPECT_EQ(readTextureParameter(GL_TEXTURE_MAX_LEVEL, target), test.maxLevel);
        EXPECT_TRUE(drainGlErrors().empty());
        glDeleteTextures(1, &name);
    }
    // Leaves the default state for the tests that follow.
    resetGlState();
}

TEST(CreateTexture, RefusalsGiveZeroAndLeaveNoTextureObject)
{
    ScratchDirectory scratch;
    resetGlState();
    // Two layers of two-slice volumes, which no OpenGL target holds.
    const std::unique_ptr<Image> volumes = filledImage(shapeOf(4, 4, 2, 1, 1, 2, Channels::rgba));
    ASSERT_NE(volumes, nullptr) << lastLoadFailure();
    // Wider than the context's 3D textures, within what the library reads: OpenGL refuses level 0.
    const int tooWide = 2 * readInteger(GL_MAX_3D_TEXTURE_SIZE);
    // With GL_MAX_3D_TEXTURE_SIZE at 2048 the picture is 4096 wide; at 16384 the double of 32768
    // is clamped to 16384, which would fit, so that case is skipped below.
    const std::unique_ptr<Image> wide = filledImage(shapeOf(std::min(tooWide, 16384), 1, 2, 1, 1, 1, Channels::grey));
    ASSERT_NE(wide, nullptr) << lastLoadFailure();
    // Built so that it holds no texels; createTexture must refuse it before touching OpenGL.
    const Image empty(shapeOf(4, 4, 1, 1, 3, 1, Channels::rgba), true);
    struct Case {
        const char* name;
        const Image* image; // null: the file below
        const char* fileName;
        const char* reason;
        // The target whose binding must be 0 after the refusal: 3D for the two volume cases, 2D
        // for the others.
        GLenum boundTarget;
    };
    const Case cases[] = {
        {"layers of volumes", volumes.get(), nullptr, "no OpenGL texture holds layers of volumes (2 of 2 slices)",
            GL_TEXTURE_3D},
        {"a volume too wide for the context", wide.get(), nullptr, "OpenGL refused level 0 of the 3D texture: invalid value",
            GL_TEXTURE_3D},
        {"a picture without texels", &empty, nullptr, "the image holds no texels", GL_TEXTURE_2D},
        {"a missing file", nullptr, "missing.dds", "cannot open the file: No such file or directory", GL_TEXTURE_2D},
    };
    const std::vector<GLuint> before = textureObjects();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        if (test.image == wide.get() && tooWide > 16384) {
            continue;
        }
        // Starts nonzero to prove that each refusal writes 0 through the pointer.
        GLenum target = GL_TEXTURE_2D;
        EXPECT_EQ(test.image != nullptr ? createTexture(*test.image, &target) : createTexture(test.fileName, &target), 0u);
        EXPECT_EQ(target, 0u);
        EXPECT_STREQ(lastLoadFailure(), test.reason);
        EXPECT_EQ(textureObjects(), before);
        // Even where a name was bound before OpenGL refused level 0, none stays bound on that
        // target.
        EXPECT_EQ(readInteger(bindingOf(test.boundTarget)), 0);
        EXPECT_TRUE(drainGlErrors().empty());
    }
}

namespace {

constexpr int cubeSide = 4;

// Face after face of RGBA texels, each face its own bytes.
Bytes cubeFaces()
{
    std::vector<Bytes> faces;
    for (int face = 0; face < 6; ++face) {
        // 4x4 RGBA, so 64 bytes per face, each face counted from its own start.
        faces.push_back(counting(cubeSide * cubeSide * 4, 7, face * 40 + 1));
    }
    return joined(faces);
}

Bytes ktx1Cube()
{
    ktxfile::Ktx1Fields fields;
    fields.width = fields.height = cubeSide;
    fields.faces = 6;
    // A single level of six faces, so the cube's chain has to be built.
    return ktxfile::ktx1File(fields, {cubeFaces()});
}

Bytes ddsCube()
{
    // Masks naming each byte where it lies, so that the faces' bytes are RGBA as stored.
    ddsfile::Fields fields = ddsfile::uncompressed(cubeSide, cubeSide, ddsfile::rgb | ddsfile::alphaPixels, 32, 0xFF,
        0xFF00, 0xFF0000, 0xFF000000);
    fields.caps2 = 0x200 | 0xFC00;
    return ddsfile::file(fields, cubeFaces());
}

// The cube map bound now holds the faces of cubeFaces() and a chain built down to 1x1.
void expectCubeFaces()
{
    EXPECT_EQ(readLevel(GL_TEXTURE_CUBE_MAP, 0, Held::plain, Channels::rgba), cubeFaces());
    // 4 halves to 2 and then to 1, so level 2 of the last face proves the chain was built for
    // every face.
    EXPECT_EQ(readTextureLevelParameter(2, GL_TEXTURE_WIDTH, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z), 1);
    EXPECT_EQ(readTextureParameter(GL_TEXTURE_WRAP_R, GL_TEXTURE_CUBE_MAP), GL_CLAMP_TO_EDGE);
}

} // namespace

// A cube map from memory goes through createTexture's picture; one whose name's extension is
// wrong loads by its content.
TEST(CreateTexture, CubeMapsFromMemoryAndByContent)
{
    ScratchDirectory scratch;
    resetGlState();
    const Bytes ktx = ktx1Cube();
    // Only the first cube of the file is taken as the picture.
    const std::unique_ptr<Image> image = loadImagePartFromMemory(ktx.data(), ktx.size(), "sky.ktx", ImagePart::firstCube);
    ASSERT_NE(image, nullptr) << lastLoadFailure();
    GLenum target = 0;
    GLuint name = createTexture(*image, &target);
    ASSERT_NE(name, 0u) << lastLoadFailure();
    EXPECT_EQ(target, static_cast<GLenum>(GL_TEXTURE_CUBE_MAP));
    expectCubeFaces();
    glDeleteTextures(1, &name);

    // DDS bytes under a KTX name: createTextureCube must go by the content, not the extension.
    ASSERT_TRUE(writeFile("sky.ktx", ddsCube()));
    name = createTextureCube("sky.ktx");
    ASSERT_NE(name, 0u) << lastLoadFailure();
    EXPECT_EQ(readInteger(GL_TEXTURE_BINDING_CUBE_MAP), static_cast<GLint>(name));
    expectCubeFaces();
    glDeleteTextures(1, &name);
    EXPECT_TRUE(drainGlErrors().empty());
}

// A 2D file's rows go up as createTexture2D sends them, the file read whole.
TEST(CreateTexture, A2DFileGivesTheLevelsCreateTexture2DGives)
{
    ScratchDirectory scratch;
    resetGlState();
    // 3x2, 24 bits, rows padded to 12 bytes and stored bottom first.
    ASSERT_TRUE(writeFile("ground.bmp", bmpFile(BmpHeaderFields {3, 2}, {}, counting(24))));
    std::vector<Bytes> levels[2];
    for (int way = 0; way < 2; ++way) {
        GLenum target = 0;
        // The first way takes no target, so target stays 0 for it.
        const GLuint name = way == 0 ? createTexture2D("ground.bmp") : createTexture("ground.bmp", &target);
        ASSERT_NE(name, 0u) << lastLoadFailure();
        EXPECT_EQ(target, way == 0 ? 0u : static_cast<GLenum>(GL_TEXTURE_2D));
        // A 3x2 chain is 3x2 then 1x1, so level 2 is one neither way holds, and both must agree on
        // that too.
        for (int level = 0; level < 3; ++level) {
            levels[way].push_back(readTextureLevel(level));
        }
        EXPECT_FALSE(levels[way][1].empty()) << "a chain is built";
        glDeleteTextures(1, &name);
    }
    EXPECT_EQ(levels[1], levels[0]);
    EXPECT_TRUE(drainGlErrors().empty());
}

TEST(CreateTexture, WholeFilesOfEachKindByContentAndFromMemory)
{
    ScratchDirectory scratch;
    resetGlState();
    // RGBA texels of each layer (or slice run) and level, each its own bytes.
    const auto texels = [](int layer, int level, int count) {
        // count texels of 4 bytes each, counted from a start that differs for each layer and
        // level.
        return counting(static_cast<std::size_t>(count) * 4, 7, layer * 50 + level * 13 + 1);
    };
    // A DX10 array of 3 layers of 4x4 with 2 levels: layer after layer, each with its levels.
    ddsfile::Fields arrayFields = ddsfile::dx10(28, 4, 4);
    arrayFields.arraySize = 3;
    arrayFields.mipmapCount = 2;
    std::vector<Bytes> ddsLayers;
    std::vector<Bytes> arrayLevels(2);
    for (int layer = 0; layer < 3; ++layer) {
        for (int level = 0; level < 2; ++level) {
            // 16 texels at level 0 and 4 at level 1 for each 4x4 layer.
            const Bytes bytes = texels(layer, level, (4 >> level) * (4 >> level));
            ddsLayers.push_back(bytes);
            // The file runs layer by layer, each with its levels, while OpenGL reads a level
            // across all layers, so level 0 is expected as layer 0, 1 and 2's level 0 joined.
            arrayLevels[static_cast<std::size_t>(level)].insert(arrayLevels[static_cast<std::size_t>(level)].end(),
                bytes.begin(), bytes.end());
        }
    }
    // A KTX 2 volume of 4x4x4 with 2 levels: each level's slices one after another.
    ktxfile::Ktx2Fields volumeFields;
    volumeFields.width = volumeFields.height = volumeFields.depth = 4;
    volumeFields.levels = 2;
    // 4x4x4 gives 64 texels at level 0 and 2x2x2 gives 8 at level 1.
    const std::vector<Bytes> volumeLevels = {texels(0, 0, 64), texels(0, 1, 8)};
    struct Case {
        const char* name;
        const char* fileName;
        Bytes file;
        bool fromMemory;
        GLenum target;
        std::vector<Bytes> levels;
    };
    // Two pictures come from memory and two from files whose extension names another kind, which
    // therefore load by content.
    const Case cases[] = {
        {"KTX 1 cube map from memory", "sky.ktx", ktx1Cube(), true, GL_TEXTURE_CUBE_MAP, {cubeFaces()}},
        {"DDS cube map named as KTX", "sky.ktx", ddsCube(), false, GL_TEXTURE_CUBE_MAP, {cubeFaces()}},
        {"DDS array of 3 layers named as KTX 2", "layers.ktx2", ddsfile::file(arrayFields, joined(ddsLayers)), false,
            GL_TEXTURE_2D_ARRAY, arrayLevels},
        {"KTX 2 volume from memory", "volume.ktx2", ktxfile::ktx2File(volumeFields, volumeLevels), true, GL_TEXTURE_3D,
            volumeLevels},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        GLenum target = 0;
        GLuint name = 0;
        if (test.fromMemory) {
            const std::unique_ptr<Image> image = loadImageFromMemory(test.file.data(), test.file.size(), test.fileName);
            ASSERT_NE(image, nullptr) << lastLoadFailure();
            // The picture is uploaded here, before it is freed at the end of this branch.
            name = createTexture(*image, &target);
        } else {
            ASSERT_TRUE(writeFile(test.fileName, test.file));
            name = createTexture(test.fileName, &target);
        }
        ASSERT_NE(name, 0u) << lastLoadFailure();
        EXPECT_EQ(target, test.target);
        // Only the levels the case lists are compared; the cube cases list level 0 alone.
        for (std::size_t level = 0; level < test.levels.size(); ++level) {
            EXPECT_EQ(readLevel(target, static_cast<int>(level), Held::plain, Channels::rgba), test.levels[level])
                << "level " << level;
        }
        glDeleteTextures(1, &name);
    }
    EXPECT_TRUE(drainGlErrors().empty());
}
