/*
 * Tests the cube object: Init fills its inverted collision sphere and appends it to the world's
 * collision list, and Frame draws a sky sphere, then a translucent small sphere. Drawn polygons
 * come from feedback capture and are sorted by their distance from the origin (60 or 5), by
 * centroid depth and by whether they have zero area. The fixture resets OpenGL state before each
 * test and points the cube at its world before Init. Further tests cover the state Frame leaves
 * behind, a missing quadric and loading the scene JPEG.
 */
#include "FeedbackCapture.h"
#include "GlState.h"
#include "ScratchDirectory.h"
#include "txObj_Cube.h"
#include "txWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

enum class Part { SkySphere, SmallSphere, Other };

// Euclidean length of the feedback position, compared against the radii 60 and 5.
float distanceFromOrigin(const FeedbackVertex& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Which sphere every vertex of the polygon lies on, within what feedback positions keep.
Part partOf(const FeedbackPolygon& polygon)
{
    // Both flags start true and any vertex off a radius by 1e-3 or more clears it; the sky is
    // checked first when choosing the part.
    bool sky = true;
    bool small = true;
    for (const FeedbackVertex& v : polygon) {
        sky = sky && std::abs(distanceFromOrigin(v) - 60.0f) < 1e-3f;
        small = small && std::abs(distanceFromOrigin(v) - 5.0f) < 1e-3f;
    }
    return sky ? Part::SkySphere : small ? Part::SmallSphere : Part::Other;
}

// GLU closes its quad strips at the poles with zero-area polygons, which face neither way and
// so may pass culling in either pass.
bool degenerate(const FeedbackPolygon& polygon)
{
    // Only the first three vertices are used: a cross product of two edges with squared length
    // below 1e-6 marks a zero-area polygon, e.g. three collinear points give a zero normal.
    const FeedbackVertex& a = polygon[0];
    const FeedbackVertex& b = polygon[1];
    const FeedbackVertex& c = polygon[2];
    const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    const float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    return nx * nx + ny * ny + nz * nz < 1e-6f;
}

// Mean z of the vertices; with the view down -z, a negative value lies on the far half of a sphere
// centred at the origin.
float centroidZ(const FeedbackPolygon& polygon)
{
    float sum = 0.0f;
    for (const FeedbackVertex& v : polygon) {
        sum += v.z;
    }
    return sum / float(polygon.size());
}

class CubeTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Earlier tests leave capabilities and matrices changed; resetting first keeps each test's
        // checks independent of them.
        resetGlState();
        // Init appends the collision sphere to the world's list, so the world must be set before
        // Init is called.
        cube.world = &world;
    }

    ScratchDirectory scratch;
    // The world is built with a null argument; the tests use only its collision list.
    txWorld world { nullptr };
    txObj_Cube cube;
};

TEST_F(CubeTest, InitFillsTheCollisionSphere)
{
    cube.Init();
    EXPECT_EQ(cube.texture, 0u) << "the scratch directory has no images";
    const txcSphere& sphere = cube.collisionSphere;
    EXPECT_EQ(sphere.inverted, 1);
    EXPECT_EQ(sphere.radius, 5.0f);
    EXPECT_EQ(sphere.center.x, 0.0f);
    EXPECT_EQ(sphere.center.y, 0.0f);
    EXPECT_EQ(sphere.center.z, 0.0f);
    // The tail is the cube's sphere and the head's next is the same sphere, so the head is a
    // separate node that comes before the first shape.
    EXPECT_EQ(world.collisionTail, &cube.collisionSphere);
    EXPECT_EQ(world.collisionHead->next, &cube.collisionSphere);
}

// Seen down -z: the sky sphere whole (no culling), then the small sphere's far half (front
// faces culled), then its near half (back faces culled), translucent. Feedback does not keep
// the winding of decomposed quads, so the halves are told apart by depth, away from the rim.
TEST_F(CubeTest, DrawsTheSkySphereThenTheSmallSphereFarHalfFirst)
{
    cube.Init();
    const std::vector<FeedbackPolygon> polygons = captureWorldPolygons([&] { cube.Frame(); });

    // Phases are ordered Sky < FarHalf < NearHalf and double as indices into counts.
    enum Phase { Sky, FarHalf, NearHalf };
    Phase phase = Sky;
    int counts[3] = {};
    int outOfOrder = 0;
    bool skyFarHalf = false;
    // Every captured polygon must lie on one of the two spheres, or the assertion ends the test.
    for (const FeedbackPolygon& polygon : polygons) {
        const Part part = partOf(polygon);
        ASSERT_NE(part, Part::Other);
        const float alpha = polygon[0].color[3];
        const float depth = centroidZ(polygon);
        if (part == Part::SkySphere) {
            outOfOrder += phase != Sky;
            EXPECT_EQ(alpha, 1.0f);
            // Finding any sky polygon with depth below -1 shows that back-facing polygons of the
            // sky were not culled.
            skyFarHalf = skyFarHalf || depth < -1.0f;
            ++counts[Sky];
            continue;
        }
        EXPECT_NEAR(alpha, 0.8f, 1e-6f);
        // Polygons within 1 of z = 0 (near the rim) and zero-area ones are not counted, since
        // depth cannot tell which half they belong to.
        if (std::abs(depth) > 1.0f && !degenerate(polygon)) {
            const Phase half = depth < 0 ? FarHalf : NearHalf;
            // A polygon whose half comes before the current phase, e.g. far half after near half,
            // counts as out of order; phase only moves forward.
            outOfOrder += half < phase;
            phase = std::max(phase, half);
            ++counts[half];
        }
    }
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_TRUE(skyFarHalf) << "the sky sphere is drawn without culling";
    // 100 slices and stacks for the sky; the small sphere's 20 by 20, less a band at the rim.
    EXPECT_GE(counts[Sky], 100 * 100);
    // 20 * 16 / 2 = 160 polygons in each half at least.
    EXPECT_GE(counts[FarHalf], 20 * 16 / 2);
    EXPECT_GE(counts[NearHalf], 20 * 16 / 2);
}

TEST_F(CubeTest, DrawRestoresTheSceneStateWhateverItWas)
{
    cube.Init();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1.0f, 2.0f, 3.0f);
    glRotatef(30.0f, 0.0f, 1.0f, 0.0f);
    const Matrix4 modelview = readMatrix(GL_MODELVIEW_MATRIX);
    // Lighting and fog start off, so finding them on afterwards shows that Frame turns them on
    // rather than leaving them as they were.
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    for (GLenum capability : { GL_BLEND, GL_CULL_FACE, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_2D }) {
        glEnable(capability);
    }
    glCullFace(GL_FRONT);

    cube.Frame();

    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    for (GLenum capability : { GL_BLEND, GL_CULL_FACE, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_2D }) {
        EXPECT_FALSE(glIsEnabled(capability)) << std::hex << capability;
    }
    GLint cullFace = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
    EXPECT_EQ(cullFace, GL_BACK);
    EXPECT_EQ(readMatrix(GL_MODELVIEW_MATRIX), modelview);
    EXPECT_EQ(readFloat4(GL_CURRENT_COLOR), (std::array<float, 4> { 1.0f, 1.0f, 1.0f, 0.8f }));
    GLint texGenMode = 0;
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &texGenMode);
    EXPECT_EQ(texGenMode, GL_SPHERE_MAP);
    EXPECT_TRUE(drainGlErrors().empty());
}

TEST_F(CubeTest, WithoutAQuadricItDrawsNothingButStillCollides)
{
    // With the quadric deleted and cleared before Init, Init must still register the sphere while
    // Frame draws nothing and leaves lighting off.
    gluDeleteQuadric(cube.quadric);
    cube.quadric = nullptr;
    cube.Init();
    EXPECT_EQ(world.collisionTail, &cube.collisionSphere);

    glDisable(GL_LIGHTING);
    EXPECT_TRUE(captureWorldPolygons([&] { cube.Frame(); }).empty());
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(drainGlErrors().empty());
}

TEST_F(CubeTest, LoadsTheSceneJpegWhenItIsThere)
{
    // Skips rather than fails where the source tree has no image to link into the scratch
    // directory.
    if (!scratch.linkResources(GLINTVALE_SOURCE_DIR, "4.jpg")) {
        GTEST_SKIP() << "no Resources/Images/4.jpg in " << GLINTVALE_SOURCE_DIR;
    }
    cube.Init();
    EXPECT_NE(cube.texture, 0u);
    EXPECT_TRUE(glIsTexture(cube.texture));

    cube.Frame();
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // Frame leaves the cube's texture bound to GL_TEXTURE_2D.
    EXPECT_EQ(GLuint(bound), cube.texture);
}

} // namespace
