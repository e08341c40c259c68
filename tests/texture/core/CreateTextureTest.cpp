// createTexture2D in a real OpenGL context: the texture object it leaves bound, its
// sampling state and its mipmap chain.
#include "BmpFile.h"
#include "GlState.h"
#include "ScratchDirectory.h"

#include "CreateTexture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace glintvale;
using namespace imagefiles;

TEST(CreateTexture2D, UploadsTheImageWithItsChainAndSamplingState)
{
    ScratchDirectory scratch;
    // 2x2, 24 bits: rows of 6 bytes, which only an unpack alignment of 1 reads right.
    const Bytes pixels = {
        1, 2, 3, 4, 5, 6, 0, 0, //
        11, 12, 13, 14, 15, 16, 0, 0,
    };
    ASSERT_TRUE(writeFile("ground.bmp", bmpFile(BmpHeaderFields{2, 2}, {}, pixels)));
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
    EXPECT_EQ(readTextureLevelParameter(2, GL_TEXTURE_WIDTH), 0) << "2x2 has a chain of two levels";

    Bytes stored(12, 0xCD);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, stored.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    EXPECT_EQ(stored, (Bytes{3, 2, 1, 6, 5, 4, 13, 12, 11, 16, 15, 14}));
    EXPECT_TRUE(drainGlErrors().empty());
}

namespace {

// Every name below a bound that OpenGL holds a texture object for.
std::vector<GLuint> textureObjects()
{
    std::vector<GLuint> names;
    for (GLuint name = 1; name < 4096; ++name) {
        if (glIsTexture(name)) {
            names.push_back(name);
        }
    }
    return names;
}

} // namespace

TEST(CreateTexture2D, FailedLoadGivesZeroAndLeavesNoTextureObject)
{
    ScratchDirectory scratch;
    ASSERT_TRUE(writeFile("corrupt.bmp", {'B', 'X', 0, 0}));
    struct Failure {
        const char* file;
        const char* message;
        const char* reason;
    };
    const Failure failures[] = {
        {"missing.bmp", "Cannot load \"missing.bmp\"\n", "cannot open the file: No such file or directory"},
        {"corrupt.bmp", "No loader for corrupt.bmp !!!\n", "the BMP file header ends at byte 4 of 14"},
    };
    // A texture the test owns, so that there is an object to keep and a binding to lose.
    GLuint kept = 0;
    glGenTextures(1, &kept);
    glBindTexture(GL_TEXTURE_2D, kept);
    const std::vector<GLuint> before = textureObjects();
    ASSERT_FALSE(before.empty());

    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.file);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        testing::internal::CaptureStderr();
        EXPECT_EQ(createTexture2D(failure.file), 0u);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), failure.message);
        EXPECT_NE(std::string(lastLoadFailure()).find(failure.reason), std::string::npos) << lastLoadFailure();

        EXPECT_EQ(textureObjects(), before) << "the generated name was deleted again";
        EXPECT_EQ(readInteger(GL_TEXTURE_BINDING_2D), 0) << "deleting the bound name binds the default texture";
        EXPECT_EQ(readInteger(GL_UNPACK_ALIGNMENT), 1);
        EXPECT_TRUE(drainGlErrors().empty());
    }
    EXPECT_TRUE(glIsTexture(kept));
    glDeleteTextures(1, &kept);
}
