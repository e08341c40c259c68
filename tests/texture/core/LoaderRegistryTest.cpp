// The loader registry: extension lookup, the standard loaders and the two messages on
// standard error. Every test starts after the standard registration; the first-use rules
// are in RegistryFirstUseTest.cpp, which runs in a process of its own.
#include "BmpFile.h"
#include "DdsFile.h"
#include "JpegEncoder.h"
#include "KtxFile.h"
#include "PngEncoder.h"
#include "ScratchDirectory.h"
#include "TgaFile.h"

#include "BmpLoader.h"
#include "CreateTexture.h"
#include "CubeTexture.h"
#include "DdsLoader.h"
#include "FileData.h"
#include "JpegLoader.h"
#include "LoadFailure.h"
#include "LoaderRegistry.h"
#include "PngLoader.h"
#include "Texture.h"
#include "TgaLoader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace glintvale;
using namespace imagefiles;

namespace {

// Answers every file with a 1x1 texture and remembers the names it was given.
class RecordingLoader : public TextureLoader {
public:
    // Returns a new 1x1 texture with three components for any bytes at all, so every file routed
    // to this loader loads. The caller takes ownership, as the load helper does through its
    // unique_ptr.
    Texture* load(FileData* file) override
    {
        // Keeps the name exactly as loadTexture received it. This lets the case test show that
        // "a.GLVTEST" reaches the loader unchanged, even though its lookup key is lower-cased.
        names.push_back(file->name);
        // Each file must reach a loader unread, with its position still at 0.
        EXPECT_EQ(file->position, 0);
        return new Texture(1, 1, 3);
    }
    std::vector<std::string> names;
};

// Holds the owned texture, which is null on failure, together with everything the load wrote to
// standard error.
struct LoadResult {
    std::unique_ptr<Texture> texture;
    std::string errors;
};

// Captures standard error around the single loadTexture call, so each test can compare the
// registry's messages exactly. Capture has to start before the call and stop after it.
LoadResult load(const std::string& name)
{
    testing::internal::CaptureStderr();
    LoadResult result;
    result.texture.reset(loadTexture(name.c_str()));
    result.errors = testing::internal::GetCapturedStderr();
    return result;
}

// Default header fields, no palette, and one row holding the bytes 1, 2, 3 plus a 0 that pads the
// row to four bytes. The decode gives pixels[0] == 3, so the stored byte order is reversed.
// Cutting the last two bytes off makes the corrupt file used further down.
const Bytes validBmp = bmpFile(BmpHeaderFields{}, {}, {1, 2, 3, 0});

} // namespace

TEST(LoaderRegistry, StandardLoadersHaveOneObjectPerExtension)
{
    // Registering again has to be harmless, so the test does not depend on which tests ran before
    // it.
    registerStandardLoaders();
    // Application loaders registered by other tests come on top of these six.
    for (const char* key : {"bmp", "dds", "jpeg", "jpg", "png", "tga"}) {
        // A count of 1 means one entry per key, with no duplicates.
        EXPECT_EQ(loaderRegistry.count(key), 1u) << key;
    }
    EXPECT_NE(dynamic_cast<BmpLoader*>(loaderRegistry["bmp"]), nullptr);
    EXPECT_NE(dynamic_cast<DdsLoader*>(loaderRegistry["dds"]), nullptr);
    EXPECT_NE(dynamic_cast<JpegLoader*>(loaderRegistry["jpg"]), nullptr);
    EXPECT_NE(dynamic_cast<JpegLoader*>(loaderRegistry["jpeg"]), nullptr);
    // "jpg" and "jpeg" are served by two separate JpegLoader objects, not one object stored under
    // two keys.
    EXPECT_NE(loaderRegistry["jpg"], loaderRegistry["jpeg"]);
    EXPECT_NE(dynamic_cast<PngLoader*>(loaderRegistry["png"]), nullptr);
    EXPECT_NE(dynamic_cast<TgaLoader*>(loaderRegistry["tga"]), nullptr);

    // A second registerStandardLoaders call must keep this pointer rather than replace it.
    TextureLoader* bmp = loaderRegistry["bmp"];
    registerStandardLoaders();
    EXPECT_EQ(loaderRegistry["bmp"], bmp) << "a second registration changes nothing";
}

TEST(LoaderRegistry, ExtensionsAreLowerCasedOnRegistrationAndLookup)
{
    registerStandardLoaders();
    // The object is static because the registry keeps the pointer after this test returns.
    static RecordingLoader recorder;
    // The key is stored lower-cased as "glvtest", which is what count finds on the next line.
    EXPECT_TRUE(registerLoader("GlvTest", &recorder));
    EXPECT_EQ(loaderRegistry.count("glvtest"), 1u);
    // The registration is refused because "glvTEST" lowers to the same key, even though it is the
    // same loader.
    EXPECT_FALSE(registerLoader("glvTEST", &recorder)) << "the key is already taken";

    ScratchDirectory scratch;
    writeFile("a.GLVTEST", {1});
    writeFile("b.glvtest", {1});
    // Lookup lower-cases the extension taken from the name, so both spellings reach the recorder.
    EXPECT_NE(load("a.GLVTEST").texture, nullptr);
    EXPECT_NE(load("b.glvtest").texture, nullptr);
    EXPECT_EQ(recorder.names, (std::vector<std::string>{"a.GLVTEST", "b.glvtest"}));
}

TEST(LoaderRegistry, StandardBmpLoaderDecodesAnyCaseOfItsExtension)
{
    ScratchDirectory scratch;
    // The upper-case ".BMP" reaches the standard BmpLoader because lookup lower-cases it.
    writeFile("ground.BMP", validBmp);
    const LoadResult result = load("ground.BMP");
    ASSERT_NE(result.texture, nullptr);
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.texture->width, 1);
    EXPECT_EQ(result.texture->pixels[0], 3);
}

TEST(LoaderRegistry, MessagesNameTheFileAsGiven)
{
    ScratchDirectory scratch;
    std::filesystem::create_directories("../Resources/Images");
    // A GIF: no loader reads it, by its name or by its content.
    const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0};
    writeFile("../Resources/Images/1", gif);
    std::filesystem::create_directory("dir.x");
    writeFile("dir.x/corrupt.bmp", Bytes(validBmp.begin(), validBmp.end() - 2));
    writeFile("dir.x/empty.bmp", {});
    writeFile("image.", gif);
    writeFile("image", gif);
    writeFile("image.xyz", gif);

    struct Case {
        const char* name;
        const char* message;
    };
    // In this table a name with no dot fails silently, whether or not the file exists. A name with
    // a dot gets "Cannot load" when the file is missing or empty. It gets "No loader" when bytes
    // are present but nothing decodes them.
    const Case cases[] = {
        {"../Resources/Images/1", "No loader for ../Resources/Images/1 !!!\n"},
        {"../Resources/Images/2", "Cannot load \"../Resources/Images/2\"\n"},
        {"dir.x/corrupt.bmp", "No loader for dir.x/corrupt.bmp !!!\n"},
        {"dir.x/empty.bmp", "Cannot load \"dir.x/empty.bmp\"\n"},
        {"dir.x/missing.bmp", "Cannot load \"dir.x/missing.bmp\"\n"},
        {"image.", "No loader for image. !!!\n"},
        {"image.xyz", "No loader for image.xyz !!!\n"},
        {"image", ""},
        {"missing", ""},
    };
    for (const Case& c : cases) {
        const LoadResult result = load(c.name);
        // Every case fails, so only the message tells them apart.
        EXPECT_EQ(result.texture, nullptr) << c.name;
        EXPECT_EQ(result.errors, c.message) << c.name;
    }
}

TEST(LoaderRegistry, ExtensionLengthLimits)
{
    registerStandardLoaders();
    static RecordingLoader recorder;
    // Registration takes keys of up to 127 characters. Lookup takes the dot plus at most 126
    // characters.
    const std::string extension126(126, 'q');
    const std::string extension127(127, 'r');
    EXPECT_TRUE(registerLoader(extension126.c_str(), &recorder));
    EXPECT_TRUE(registerLoader(extension127.c_str(), &recorder));
    // A 128-character key is refused and leaves no entry behind.
    EXPECT_FALSE(registerLoader(std::string(128, 's').c_str(), &recorder));
    EXPECT_EQ(loaderRegistry.count(std::string(128, 's')), 0u);

    ScratchDirectory scratch;
    writeFile("a." + extension126, {1});
    writeFile("a." + extension127, {1});
    const LoadResult looked = load("a." + extension126);
    EXPECT_NE(looked.texture, nullptr) << "the dot and 126 characters are looked up";
    // The dot plus 127 characters makes 128, which is too long to look up. The load fails without
    // any message and without calling the recorder.
    const LoadResult tooLong = load("a." + extension127);
    EXPECT_EQ(tooLong.texture, nullptr) << "the dot and 127 characters are not";
    EXPECT_EQ(tooLong.errors, "");
    // Only the 126-character file reached the recorder.
    EXPECT_EQ(recorder.names.size(), 1u);
}

TEST(LoaderRegistry, LoaderResultWithoutPixelsCountsAsAFailure)
{
    // A 0x0 result is reported with the same "No loader" message as a loader that returns nothing.
    struct EmptyLoader : TextureLoader {
        Texture* load(FileData*) override { return new Texture(0, 0, 3); }
    };
    static EmptyLoader empty;
    ASSERT_TRUE(registerLoader("emptyresult", &empty));
    ScratchDirectory scratch;
    writeFile("a.emptyresult", {1});
    const LoadResult result = load("a.emptyresult");
    EXPECT_EQ(result.texture, nullptr);
    EXPECT_EQ(result.errors, "No loader for a.emptyresult !!!\n");
}

// Every loader and the cube-map call weigh the result they would return against the decode
// budget: a byte over is refused with both sizes named, the size itself loads, and 0 lifts
// the budget. The result counts what the texture holds: 8-bit texels of the top level, or
// blocks with every level; a cube map its six faces.
TEST(DecodeBudget, EveryLoaderRefusesAResultPastTheBudget)
{
    // Restores a budget of 1 << 30 (1073741824 bytes) when the test exits, including on an ASSERT
    // failure. Later tests therefore never run under the small budgets set here.
    struct BudgetReset {
        ~BudgetReset() { setDecodeBudget(std::size_t {1} << 30); }
    } reset;
    struct Case {
        const char* name;
        const char* fileName;
        Bytes file;
        std::size_t resultBytes;
        // When true, the case loads through loadCubeTexture instead of loadTexture.
        bool cube = false;
    };
    BmpHeaderFields bmp;
    bmp.width = 16;
    bmp.height = 8;
    TgaFields tga;
    tga.width = 16;
    tga.height = 8;
    PngOptions png;
    png.width = 16;
    png.height = 8;
    png.colorType = 6;
    JpegOptions jpeg;
    jpeg.width = 16;
    jpeg.height = 8;
    // The result counts both levels: 4x2 blocks of 8 bytes give 64, then 2x1 blocks give 16, for
    // 80 in all.
    ddsfile::Fields dxt1 = ddsfile::compressed("DXT1", 16, 8);
    dxt1.mipmapCount = 2;
    // Six 4x4 faces of 4 bytes each give the 384 bytes expected below.
    ddsfile::Fields ddsCube = ddsfile::dx10(28, 4, 4);
    ddsCube.miscFlags = ddsfile::miscTextureCube;
    ktxfile::Ktx1Fields ktx1;
    ktx1.width = 16;
    ktx1.height = 8;
    ktxfile::Ktx2Fields zstd;
    zstd.width = 16;
    zstd.height = 8;
    zstd.scheme = ktxfile::zstd;
    ktxfile::Ktx2Fields bc7 = zstd;
    // Per its case name this is BC7. At 16x8 that is 4x2 = 8 blocks of 16 bytes, so 128 bytes.
    bc7.vkFormat = 145;
    ktxfile::Ktx2Fields ktx2Cube;
    ktx2Cube.faces = 6;
    ktx2Cube.scheme = ktxfile::zlib;
    const Case cases[] = {
        {"BMP 24-bit", "budget.bmp", bmpFile(bmp, {}, Bytes(16 * 8 * 3)), 16 * 8 * 3},
        {"TGA 24-bit", "budget.tga", tgaFile(tga, Bytes(16 * 8 * 3)), 16 * 8 * 3},
        {"PNG RGBA", "budget.png", encodePng(std::vector<unsigned>(16 * 8 * 4), png), 16 * 8 * 4},
        {"JPEG", "budget.jpg", encodeJpeg(Bytes(16 * 8 * 3), jpeg), 16 * 8 * 3},
        {"DDS R8G8B8A8", "budget.dds", ddsfile::file(ddsfile::dx10(28, 16, 8), Bytes(16 * 8 * 4)), 16 * 8 * 4},
        // 4x2 blocks of 8 bytes, then 2x1.
        {"DDS DXT1, 2 levels", "dxt1.dds", ddsfile::file(dxt1, Bytes(80)), 80},
        {"KTX 1 RGBA8", "budget.ktx", ktxfile::ktx1File(ktx1, {Bytes(16 * 8 * 4)}), 16 * 8 * 4},
        {"KTX 2 RGBA8, Zstandard", "budget.ktx2", ktxfile::ktx2File(zstd, {Bytes(16 * 8 * 4)}), 16 * 8 * 4},
        {"KTX 2 BC7, Zstandard", "bc7.ktx2", ktxfile::ktx2File(bc7, {Bytes(8 * 16)}), 8 * 16},
        {"DDS cube map", "cube.dds", ddsfile::file(ddsCube, Bytes(6 * 4 * 4 * 4)), 6 * 4 * 4 * 4, true},
        {"KTX 2 cube map, zlib", "cube.ktx2", ktxfile::ktx2File(ktx2Cube, {Bytes(6 * 4 * 4 * 4)}), 6 * 4 * 4 * 4, true},
    };
    ScratchDirectory scratch;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_TRUE(writeFile(test.fileName, test.file));
        // Each try frees its result immediately and reports only whether one came back.
        const auto loads = [&test] {
            return test.cube ? std::unique_ptr<CubeTexture>(loadCubeTexture(test.fileName)) != nullptr
                             : std::unique_ptr<Texture>(loadTexture(test.fileName)) != nullptr;
        };
        // For the 24-bit BMP the result is 384 bytes. A budget of 383 refuses it and the message
        // names both numbers. A budget of 384 loads it, and 0 loads it with no limit.
        setDecodeBudget(test.resultBytes - 1);
        EXPECT_FALSE(loads());
        EXPECT_EQ(std::string(lastLoadFailure()), "the decoded image would take " + std::to_string(test.resultBytes)
                + " bytes and the decode budget is " + std::to_string(test.resultBytes - 1) + " bytes");
        setDecodeBudget(test.resultBytes);
        EXPECT_TRUE(loads()) << lastLoadFailure();
        setDecodeBudget(0);
        EXPECT_TRUE(loads()) << lastLoadFailure();
    }
}

// A supercompressed file's levels are inflated whole, the layers the result drops too: what
// they inflate to in all may be at most 8 times the budget.
TEST(DecodeBudget, SupercompressedLevelsInflateToEightTimesTheBudgetAtMost)
{
    // Puts back the same 1 << 30 default as the test above.
    struct BudgetReset {
        ~BudgetReset() { setDecodeBudget(std::size_t {1} << 30); }
    } reset;
    // 40 layers of 4x4 RGBA8: 2560 bytes inflated for a result of 64.
    ktxfile::Ktx2Fields array;
    array.layers = 40;
    array.scheme = ktxfile::zstd;
    // The whole array is inflated even though the result keeps one 64-byte layer. That 64 is far
    // inside the budget, so only the inflation check can refuse this file.
    const Bytes file = ktxfile::ktx2File(array, {Bytes(40 * 64)});
    // 8 × 319 = 2552 is below the 2560 inflated bytes, so the load is refused.
    setDecodeBudget(319);
    EXPECT_EQ(std::unique_ptr<Texture>(loadTextureFromMemory(file.data(), file.size(), "array.ktx2")), nullptr);
    EXPECT_STREQ(lastLoadFailure(),
        "the supercompressed levels inflate to 2560 bytes, more than 8 times the decode budget of 319 bytes");
    // 8 × 320 = 2560 exactly, which the "at most" rule allows.
    setDecodeBudget(320);
    const std::unique_ptr<Texture> texture(loadTextureFromMemory(file.data(), file.size(), "array.ktx2"));
    ASSERT_NE(texture, nullptr) << lastLoadFailure();
    // The result is a single 4x4 layer, not the 40-layer array.
    EXPECT_EQ(texture->width, 4);
}
