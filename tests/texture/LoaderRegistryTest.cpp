// The loader registry: extension lookup, the standard loaders and the two messages on
// standard error. Every test starts after the standard registration; the first-use rules
// are in RegistryFirstUseTest.cpp, which runs in a process of its own.
#include "BmpFile.h"
#include "ScratchDirectory.h"

#include "BmpLoader.h"
#include "DdsLoader.h"
#include "FileData.h"
#include "JpegLoader.h"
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
    // Records the name exactly as passed, and checks that the loader is given the file at its
    // start.
    Texture* load(FileData* file) override
    {
        names.push_back(file->name);
        EXPECT_EQ(file->position, 0);
        return new Texture(1, 1, 3);
    }
    std::vector<std::string> names;
};

struct LoadResult {
    std::unique_ptr<Texture> texture;
    std::string errors;
};

// Captures standard error around loadTexture, so each test can compare the exact message text
// printed for one load.
LoadResult load(const std::string& name)
{
    testing::internal::CaptureStderr();
    LoadResult result;
    result.texture.reset(loadTexture(name.c_str()));
    result.errors = testing::internal::GetCapturedStderr();
    return result;
}

// A one-pixel bitmap whose pixel bytes are 1, 2, 3 and padding; the BMP test expects the first
// texture byte to be 3, so decoding swaps the byte order.
const Bytes validBmp = bmpFile(BmpHeaderFields{}, {}, {1, 2, 3, 0});

} // namespace

TEST(LoaderRegistry, StandardLoadersHaveOneObjectPerExtension)
{
    // Registers here too, so the checks hold even when this test runs before any other
    // registration.
    registerStandardLoaders();
    // Application loaders registered by other tests come on top of these six.
    for (const char* key : {"bmp", "dds", "jpeg", "jpg", "png", "tga"}) {
        EXPECT_EQ(loaderRegistry.count(key), 1u) << key;
    }
    EXPECT_NE(dynamic_cast<BmpLoader*>(loaderRegistry["bmp"]), nullptr);
    EXPECT_NE(dynamic_cast<DdsLoader*>(loaderRegistry["dds"]), nullptr);
    EXPECT_NE(dynamic_cast<JpegLoader*>(loaderRegistry["jpg"]), nullptr);
    EXPECT_NE(dynamic_cast<JpegLoader*>(loaderRegistry["jpeg"]), nullptr);
    // The two JPEG extensions are served by separate loader objects, not by one shared object.
    EXPECT_NE(loaderRegistry["jpg"], loaderRegistry["jpeg"]);
    EXPECT_NE(dynamic_cast<PngLoader*>(loaderRegistry["png"]), nullptr);
    EXPECT_NE(dynamic_cast<TgaLoader*>(loaderRegistry["tga"]), nullptr);

    TextureLoader* bmp = loaderRegistry["bmp"];
    // Calling again must leave the existing entries as they are.
    registerStandardLoaders();
    EXPECT_EQ(loaderRegistry["bmp"], bmp) << "a second registration changes nothing";
}

TEST(LoaderRegistry, ExtensionsAreLowerCasedOnRegistrationAndLookup)
{
    registerStandardLoaders();
    // Static because the registry keeps the pointer after the test returns.
    static RecordingLoader recorder;
    EXPECT_TRUE(registerLoader("GlvTest", &recorder));
    EXPECT_EQ(loaderRegistry.count("glvtest"), 1u);
    // The second key lowercases to the one already stored, so registration is refused.
    EXPECT_FALSE(registerLoader("glvTEST", &recorder)) << "the key is already taken";

    ScratchDirectory scratch;
    writeFile("a.GLVTEST", {1});
    writeFile("b.glvtest", {1});
    EXPECT_NE(load("a.GLVTEST").texture, nullptr);
    EXPECT_NE(load("b.glvtest").texture, nullptr);
    // The loader receives the names with their original case, although lookup used the lowercased
    // extension.
    EXPECT_EQ(recorder.names, (std::vector<std::string>{"a.GLVTEST", "b.glvtest"}));
}

TEST(LoaderRegistry, StandardBmpLoaderDecodesAnyCaseOfItsExtension)
{
    ScratchDirectory scratch;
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
    // Created relative to the scratch directory that the test is working in.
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
    // Each name with the exact text expected on standard error. A file present but unreadable or
    // corrupt gives "No loader", a missing or empty one gives "Cannot load", and the bare names
    // print nothing.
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
        EXPECT_EQ(result.texture, nullptr) << c.name;
        EXPECT_EQ(result.errors, c.message) << c.name;
    }
}

TEST(LoaderRegistry, ExtensionLengthLimits)
{
    registerStandardLoaders();
    static RecordingLoader recorder;
    // Registration accepts up to 127 characters and refuses 128, but lookup takes only the dot and
    // 126 characters.
    const std::string extension126(126, 'q');
    const std::string extension127(127, 'r');
    EXPECT_TRUE(registerLoader(extension126.c_str(), &recorder));
    EXPECT_TRUE(registerLoader(extension127.c_str(), &recorder));
    EXPECT_FALSE(registerLoader(std::string(128, 's').c_str(), &recorder));
    EXPECT_EQ(loaderRegistry.count(std::string(128, 's')), 0u);

    ScratchDirectory scratch;
    writeFile("a." + extension126, {1});
    writeFile("a." + extension127, {1});
    const LoadResult looked = load("a." + extension126);
    EXPECT_NE(looked.texture, nullptr) << "the dot and 126 characters are looked up";
    const LoadResult tooLong = load("a." + extension127);
    EXPECT_EQ(tooLong.texture, nullptr) << "the dot and 127 characters are not";
    EXPECT_EQ(tooLong.errors, "");
    // Only the 126-character file reached the loader; the 127-character one failed silently.
    EXPECT_EQ(recorder.names.size(), 1u);
}

TEST(LoaderRegistry, LoaderResultWithoutPixelsCountsAsAFailure)
{
    // Returns a texture of zero size, which the registry reports as "No loader" rather than
    // returning it.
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
