// createTexture2D in a real OpenGL context: the texture object it leaves bound, its
// sampling state and its mipmap chain.
#include "BmpBytes.h"
#include "GlState.h"
#include "ScratchDirectory.h"

#include "CreateTexture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

GLint boundTexture()
{
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return name;
}

GLint parameter(GLenum name)
{
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

GLint levelWidth(GLint level)
{
    GLint width = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    return width;
}

GLint integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

} // namespace

TEST(CreateTexture2D, UploadsTheImageWithItsChainAndSamplingState)
{
    ScratchDirectory scratch;
    // 2x2, 24 bits: rows of 6 bytes, which only an unpack alignment of 1 reads right.
    const Bytes pixels = {
        1, 2, 3, 4, 5, 6, 0, 0, //
        11, 12, 13, 14, 15, 16, 0, 0,
    };
    const Bytes bitmap = bmpFile(BmpHeaderFields{2, 2}, {}, pixels);
    std::ofstream("ground.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bitmap.data()), static_cast<std::streamsize>(bitmap.size()));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    const GLuint name = createTexture2D("ground.bmp");
    ASSERT_NE(name, 0u);
    EXPECT_EQ(boundTexture(), static_cast<GLint>(name));
    EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 1);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(levelWidth(0), 2);
    EXPECT_EQ(levelWidth(1), 1);
    EXPECT_EQ(levelWidth(2), 0) << "2x2 has a chain of two levels";

    Bytes stored(12, 0xCD);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, stored.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    EXPECT_EQ(stored, (Bytes{3, 2, 1, 6, 5, 4, 13, 12, 11, 16, 15, 14}));
    EXPECT_TRUE(drainGlErrors().empty());
}

TEST(CreateTexture2D, MissingFileGivesZeroAndUsesUpItsName)
{
    ScratchDirectory scratch;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    testing::internal::CaptureStderr();
    EXPECT_EQ(createTexture2D("missing.bmp"), 0u);
    const GLint failedName = boundTexture();
    EXPECT_EQ(createTexture2D("missing.bmp"), 0u);
    const GLint nextName = boundTexture();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot load \"missing.bmp\"\nCannot load \"missing.bmp\"\n");
    EXPECT_STREQ(lastLoadFailure(), "cannot open the file: No such file or directory");

    EXPECT_NE(failedName, 0);
    EXPECT_NE(nextName, failedName) << "each call generates a new name";
    EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 1);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_TRUE(drainGlErrors().empty());
}
