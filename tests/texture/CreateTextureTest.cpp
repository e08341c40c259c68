// createTexture2D in a real OpenGL context: the texture object it leaves bound, its
// sampling state and its mipmap chain.
#include "BmpFile.h"
#include "GlState.h"
#include "ScratchDirectory.h"

#include "CreateTexture.h"

#include <gtest/gtest.h>

TEST(CreateTexture2D, UploadsTheImageWithItsChainAndSamplingState)
{
    ScratchDirectory scratch;
    // 2x2, 24 bits: rows of 6 bytes, which only an unpack alignment of 1 reads right.
    const Bytes pixels = {
        1, 2, 3, 4, 5, 6, 0, 0, //
        11, 12, 13, 14, 15, 16, 0, 0,
    };
    ASSERT_TRUE(writeFile("ground.bmp", bmpFile(BmpHeaderFields{2, 2}, {}, pixels)));
    // Starts from 4 so the test proves that createTexture2D itself sets the unpack alignment to 1.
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
    // 2x2 gives only levels 0 and 1, so level 2 reports width 0.
    EXPECT_EQ(readTextureLevelParameter(2, GL_TEXTURE_WIDTH), 0) << "2x2 has a chain of two levels";

    // Filled with 0xCD so any byte the read-back does not write stands out.
    Bytes stored(12, 0xCD);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, stored.data());
    // Puts the pack alignment back to its default for later tests.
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
    // Even a failed load leaves a newly generated name bound, with alignment 1 and repeat wrapping
    // already set.
    const GLint failedName = readInteger(GL_TEXTURE_BINDING_2D);
    EXPECT_EQ(createTexture2D("missing.bmp"), 0u);
    const GLint nextName = readInteger(GL_TEXTURE_BINDING_2D);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot load \"missing.bmp\"\nCannot load \"missing.bmp\"\n");
    EXPECT_STREQ(lastLoadFailure(), "cannot open the file: No such file or directory");

    EXPECT_NE(failedName, 0);
    // The second failure binds a different name, so each call uses up one of its own.
    EXPECT_NE(nextName, failedName) << "each call generates a new name";
    EXPECT_EQ(readInteger(GL_UNPACK_ALIGNMENT), 1);
    EXPECT_EQ(readTextureParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(readTextureParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_TRUE(drainGlErrors().empty());
}
