// The registry before and after its first use; a process of its own, since the standard
// registration happens once per process.
#include "BmpFile.h"

#include "BmpLoader.h"
#include "LoaderRegistry.h"
#include "Texture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>

using namespace glintvale;
using namespace imagefiles;

namespace {

class ApplicationLoader : public TextureLoader {
public:
    // Counts each call and answers with a fresh 2x2 texture of 4 components; that component count
    // and the counter are how the test tells this loader's answer from BmpLoader's.
    Texture* load(FileData*) override
    {
        ++calls;
        return new Texture(2, 2, 4);
    }
    int calls = 0;
};

} // namespace

TEST(RegistryFirstUse, ApplicationLoaderRegisteredBeforeTheFirstLoadKeepsItsExtension)
{
    ASSERT_TRUE(loaderRegistry.empty()) << "nothing may load before this test";
    // Static, so the pointer the registry keeps stays valid after the test returns, for the rest
    // of the process.
    static ApplicationLoader application;
    // Registered as "BMP" but found under "bmp", so keys are matched in lower case. With the
    // registry still empty, no standard loader holds the key yet.
    EXPECT_TRUE(registerLoader("BMP", &application));
    EXPECT_EQ(loaderRegistry.size(), 1u);
    EXPECT_EQ(loaderRegistry["bmp"], &application);

    const std::string path = testing::TempDir() + "first-use.bmp";
    ASSERT_TRUE(writeFile(path, bmpFile(BmpHeaderFields{}, {}, {1, 2, 3, 0})));
    const std::unique_ptr<Texture> texture(loadTexture(path.c_str()));
    std::filesystem::remove(path);

    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->components, 4) << "the application's loader answered, not BmpLoader";
    EXPECT_EQ(application.calls, 1);
    EXPECT_EQ(loaderRegistry["bmp"], &application);
    EXPECT_EQ(loaderRegistry.size(), 9u) << "the other eight standard loaders were added";

    static ApplicationLoader late;
    // A second loader for a taken key is refused, whatever its case, and the first loader stays.
    EXPECT_FALSE(registerLoader("BMP", &late));
    EXPECT_FALSE(registerLoader("png", &late)) << "after the standard registration every standard key is taken";
    EXPECT_EQ(loaderRegistry["bmp"], &application);
}
