/*
 * Checks the camera's view transform and turns against fixed numbers and against the matrices of
 * gluLookAt and glRotatef. Each view is read back from the modelview matrix in OpenGL's
 * column-major order. The view's rows are side, up and minus direction, built unnormalised; for
 * unit, perpendicular vectors they match gluLookAt. RotateAroundUp turns the direction about up,
 * keeping its length, and leaves it alone when the angle or up is zero.
 */
#include "GlState.h"
#include "RotationMatrix.h"
#include "txCamera.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The identity load makes the matrix read back the camera's view alone.
Matrix4 viewMatrixOf(const txCamera& camera)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    camera.ApplyViewTransform();
    return readMatrix(GL_MODELVIEW_MATRIX);
}

TEST(Camera, DefaultCameraViewIsATranslationByMinusPosition)
{
    const txCamera camera { { 15.0f, 0.51f, 0.0f }, { 0.0f, 1.0f, 0.0f }, { 0.0f, 0.0f, -1.0f } };
    // Column-major: the last four values are the translation column, minus the position, under
    // identity axes.
    const Matrix4 expected { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -15.0f, -0.51f, 0, 1 };
    EXPECT_EQ(viewMatrixOf(camera), expected);
}

TEST(Camera, ViewRowsAreSideUpAndMinusDirectionUnnormalised)
{
    const txCamera camera { { 0.0f, 0.0f, 0.0f }, { 0.0f, 2.0f, 0.0f }, { 0.0f, 0.0f, -0.5f } };
    const Matrix4 m = viewMatrixOf(camera);
    // side = up x (-direction) = (0,2,0) x (0,0,0.5) = (1,0,0)
    EXPECT_EQ((std::array { m[0], m[4], m[8] }), (std::array { 1.0f, 0.0f, 0.0f }));
    EXPECT_EQ((std::array { m[1], m[5], m[9] }), (std::array { 0.0f, 2.0f, 0.0f }));
    EXPECT_EQ((std::array { m[2], m[6], m[10] }), (std::array { 0.0f, 0.0f, 0.5f }));
}

TEST(Camera, ViewSideIsTheCrossProductFormedInDoubleAndRoundedOnce)
{
    const txCamera camera { { 0.0f, 0.0f, 0.0f }, { 0.1f, 0.9f, 0.3f }, { 0.7f, -0.2f, -0.6f } };
    const Matrix4 m = viewMatrixOf(camera);
    // up x -direction; products rounded to float first would make the first component 0x1.eb852p-2.
    const std::array side { 0x1.eb851ep-2f, -0x1.147ae2p-2f, 0x1.4cccccp-1f };
    EXPECT_EQ((std::array { m[0], m[4], m[8] }), side);
}

TEST(Camera, OrthonormalCameraMatchesGluLookAt)
{
    // With s = sqrt(0.5) the direction is unit length and perpendicular to up, the only case where
    // gluLookAt's normalising changes nothing.
    const float s = std::sqrt(0.5f);
    const txCamera camera { { 3.0f, 2.0f, -1.0f }, { 0.0f, 1.0f, 0.0f }, { s, 0.0f, -s } };
    const Matrix4 ours = viewMatrixOf(camera);

    glLoadIdentity();
    // gluLookAt takes a point looked at, so the centre is position plus direction.
    gluLookAt(3.0, 2.0, -1.0, 3.0 + s, 2.0, -1.0 - s, 0.0, 1.0, 0.0);
    const Matrix4 reference = readMatrix(GL_MODELVIEW_MATRIX);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(ours[i], reference[i], 1e-5f) << i;
    }
}

TEST(Camera, RotationMatrixOfZeroAxisIsIdentityAndAxisLengthDoesNotMatter)
{
    const float identity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    float m[16];
    // A zero axis gives the identity instead of the NaNs that normalising it would give.
    MakeRotationMatrix(m, 1.3f, 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(std::equal(m, m + 16, identity));

    float unit[16];
    float longer[16];
    MakeRotationMatrix(unit, 0.7f, 0.0f, 1.0f, 0.0f);
    MakeRotationMatrix(longer, 0.7f, 0.0f, 2.0f, 0.0f);
    EXPECT_TRUE(std::equal(unit, unit + 16, longer));
}

TEST(Camera, RotationMatrixIsTheRightHandedRotationOfGlRotate)
{
    float ours[16];
    MakeRotationMatrix(ours, 0.9f, 1.0f, -2.0f, 0.5f);
    glLoadIdentity();
    // glRotatef takes degrees: 0.9 radians is about 51.57 degrees.
    glRotatef(0.9f * 180.0f / 3.14159265f, 1.0f, -2.0f, 0.5f);
    const Matrix4 reference = readMatrix(GL_MODELVIEW_MATRIX);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(ours[i], reference[i], 1e-5f) << i;
    }
}

TEST(Camera, TurningLeftAndBack)
{
    txCamera camera { { 0.0f, 0.0f, 0.0f }, { 0.0f, 1.0f, 0.0f }, { 0.0f, 0.0f, -1.0f } };
    // A positive angle turns left: (0, 0, -1) becomes (-sin 0.02, 0, -cos 0.02).
    camera.RotateAroundUp(0.02f);
    EXPECT_NEAR(camera.direction.x, -std::sin(0.02), 1e-7);
    EXPECT_EQ(camera.direction.y, 0.0f);
    EXPECT_NEAR(camera.direction.z, -std::cos(0.02), 1e-7);

    camera.RotateAroundUp(-0.02f);
    EXPECT_NEAR(camera.direction.x, 0.0f, 1e-7);
    EXPECT_NEAR(camera.direction.z, -1.0f, 1e-7);

    const txVector before = camera.direction;
    // A zero turn leaves every component bit for bit as it was.
    camera.RotateAroundUp(0.0f);
    EXPECT_EQ(camera.direction.x, before.x);
    EXPECT_EQ(camera.direction.y, before.y);
    EXPECT_EQ(camera.direction.z, before.z);
}

TEST(Camera, TurnKeepsLengthAndFollowsATiltedOrMissingUp)
{
    // Up (0, 0.6, 0.8) and direction (0, 0.8, -0.6) are both unit length and perpendicular, since
    // 0.48 - 0.48 = 0.
    txCamera tilted { { 0.0f, 0.0f, 0.0f }, { 0.0f, 0.6f, 0.8f }, { 0.0f, 0.8f, -0.6f } };
    tilted.RotateAroundUp(1.0f);
    const txVector d = tilted.direction;
    EXPECT_NEAR(d.x * d.x + d.y * d.y + d.z * d.z, 1.0f, 1e-6f);
    // Turning about the tilted up keeps the direction perpendicular to it.
    EXPECT_NEAR(d.y * 0.6f + d.z * 0.8f, 0.0f, 1e-6f);
    // The x component is the same -sin 1 that a vertical up would give, so tilting up does not
    // change the angle turned.
    EXPECT_NEAR(d.x, -std::sin(1.0), 1e-6);

    // A zero up leaves the direction exactly as it was.
    txCamera noUp { { 0.0f, 0.0f, 0.0f }, { 0.0f, 0.0f, 0.0f }, { 0.3f, 0.4f, 0.5f } };
    noUp.RotateAroundUp(1.0f);
    EXPECT_EQ(noUp.direction.x, 0.3f);
    EXPECT_EQ(noUp.direction.y, 0.4f);
    EXPECT_EQ(noUp.direction.z, 0.5f);
}

} // namespace
