/*
 * Tests the ground object: Init builds its collision box from the extent and registers it with the
 * world, and Frame draws the ground as triangle strips. For several extents, grid steps and height
 * offsets, each captured vertex is checked for a whole-numbered position, a height from the wave
 * rule, its texture coordinates and its colour. Strips are identified by the lowest x of each
 * triangle and rows by z, and both sets are compared with the counts each case expects. Further
 * tests check the demo ground's heights at its middle and edges, the state Frame leaves and
 * loading the scene bitmap.
 */
#include "EngineFloats.h"
#include "FeedbackCapture.h"
#include "GlState.h"
#include "ScratchDirectory.h"
#include "txObj_RealGround.h"
#include "txWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace {

// The wave rule: heightOffset - (sin(x / extent * 3.14) + 1), in double, rounded once.
float waveHeight(float heightOffset, float extent, double x)
{
    // Computed in double and rounded to float only at the end, so the expected height carries no
    // float rounding of its own.
    return static_cast<float>(double(heightOffset) - (std::sin(x / extent * 3.14) + 1.0));
}

// Feedback positions pass through the viewport transform and back: a few ulps of 128 off.
constexpr float positionTolerance = 2e-5f;

// Each test starts from reset OpenGL state with the ground pointed at a fresh world.
class GroundTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetGlState();
        ground.world = &world;
    }

    ScratchDirectory scratch;
    txWorld world { nullptr };
    txObj_RealGround ground;
};

TEST_F(GroundTest, InitFillsTheBoxFromTheExtent)
{
    // Extent 41 gives half-widths of 20.5 in x and z, while y runs from 0.5 to 30.
    ground.extent = 41.0f;
    ground.Init();
    EXPECT_EQ(ground.texture, 0u) << "the scratch directory has no images";
    const txcBox& box = ground.collisionBox;
    EXPECT_EQ(box.inverted, 0);
    EXPECT_EQ(floatsOf(box.min), (std::array { -20.5f, 0.5f, -20.5f }));
    EXPECT_EQ(floatsOf(box.max), (std::array { 20.5f, 30.0f, 20.5f }));
    EXPECT_EQ(world.collisionTail, &ground.collisionBox);
}

TEST_F(GroundTest, StripsVerticesHeightsAndTextureCoordinates)
{
    struct Case {
        const char* what;
        float extent;
        float gridStep;
        float heightOffset;
        int drawnStep;
        int strips;       // columns x = -edge, -edge + drawnStep, ..., edge
        int pairsPerStrip; // rows z = edge, edge - drawnStep, ..., -edge
        int edge;
    };
    // For extent 40 and step 1, columns run from -40 to 40, so 81 strips of 81 vertex pairs; steps
    // below 1 are expected to draw with step 1.
    const Case cases[] = {
        { "demo ground", 40.0f, 1.0f, -0.1f, 1, 81, 81, 40 },
        { "extent 40.5 truncates its start", 40.5f, 1.0f, -0.1f, 1, 81, 81, 40 },
        { "step 2", 40.0f, 2.0f, 0.25f, 2, 41, 41, 40 },
        { "step 0.5 draws with 1", 40.0f, 0.5f, -0.1f, 1, 81, 81, 40 },
        { "step 0 draws with 1", 40.0f, 0.0f, -0.1f, 1, 81, 81, 40 },
        { "small extent", 2.0f, 1.0f, -0.1f, 1, 5, 5, 2 },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ground.extent = c.extent;
        ground.gridStep = c.gridStep;
        ground.heightOffset = c.heightOffset;
        const std::vector<FeedbackPolygon> triangles = captureWorldPolygons([&] { ground.Frame(); });
        // A strip of n vertex pairs draws 2(n - 1) triangles, e.g. 81 * 2 * 80 = 12960 for the
        // demo ground.
        ASSERT_EQ(triangles.size(), std::size_t(c.strips) * 2 * (c.pairsPerStrip - 1));

        // A triangle belongs to the strip of its lowest x; its other vertices lie one step on.
        std::map<long, int> trianglesPerStrip;
        std::set<long> rows;
        int badVertices = 0;
        std::ostringstream firstBad;
        for (const FeedbackPolygon& triangle : triangles) {
            ASSERT_EQ(triangle.size(), 3u);
            // The strip is the smallest rounded x among the triangle's vertices.
            long column = std::lround(triangle[0].x);
            for (const FeedbackVertex& v : triangle) {
                column = std::min(column, std::lround(v.x));
            }
            ++trianglesPerStrip[column];
            for (const FeedbackVertex& v : triangle) {
                const long x = std::lround(v.x);
                const long z = std::lround(v.z);
                rows.insert(z);
                // Vertices on the strip's own column are expected with texture (0, 1), the others
                // with their own x and z.
                const bool firstOfPair = x == column;
                const std::array<float, 4> texture = firstOfPair ? std::array<float, 4> { 0, 1, 0, 1 }
                                                                 : std::array<float, 4> { float(x), float(z), 0, 1 };
                const bool good = std::abs(v.x - x) < positionTolerance && std::abs(v.z - z) < positionTolerance
                    && (firstOfPair || x == column + c.drawnStep)
                    && std::abs(v.y - waveHeight(c.heightOffset, c.extent, x)) < positionTolerance
                    && v.texture == texture && v.color == (std::array<float, 4> { 0.6f, 0.4f, 0.1f, 1.0f });
                // badVertices counts every failing vertex, but only the first is described.
                if (!good && badVertices++ == 0) {
                    firstBad << "(" << v.x << ", " << v.y << ", " << v.z << ") texture (" << v.texture[0] << ", "
                             << v.texture[1] << ") colour (" << v.color[0] << ", " << v.color[1] << ", "
                             << v.color[2] << ") in strip " << column;
                }
            }
        }
        EXPECT_EQ(badVertices, 0) << "first: " << firstBad.str();

        // Expected strips start at -edge and step by drawnStep, each with 2(pairsPerStrip - 1)
        // triangles.
        std::map<long, int> expectedStrips;
        std::set<long> expectedRows;
        for (int i = 0; i < c.strips; ++i) {
            expectedStrips[-c.edge + i * c.drawnStep] = 2 * (c.pairsPerStrip - 1);
        }
        for (int i = 0; i < c.pairsPerStrip; ++i) {
            expectedRows.insert(c.edge - i * c.drawnStep);
        }
        EXPECT_EQ(trianglesPerStrip, expectedStrips);
        EXPECT_EQ(rows, expectedRows);
    }
}

// Uses the default fields; a later vertex overwrites an earlier one's height for the same x, which
// the wave rule makes equal.
TEST_F(GroundTest, MiddleAndEdgeHeightsOfTheDemoGround)
{
    std::map<long, float> heights;
    for (const FeedbackPolygon& triangle : captureWorldPolygons([&] { ground.Frame(); })) {
        for (const FeedbackVertex& v : triangle) {
            heights[std::lround(v.x)] = v.y;
        }
    }
    // 3.14 is not pi: the edges sit sin(3.14) off the middle height.
    const float sin314 = 0.00159265f;
    // At x = 0 the sine is 0, so the height is -0.1 - 1 = -1.1.
    EXPECT_NEAR(heights[0], -1.1f, positionTolerance);
    EXPECT_NEAR(heights[-40], -1.1f + sin314, positionTolerance);
    EXPECT_NEAR(heights[40], -1.1f - sin314, positionTolerance);
    // At x = 20, 20 / 40 * 3.14 = 1.57 and the sine is nearly 1, giving about -0.1 - 2 = -2.1.
    EXPECT_NEAR(heights[20], -2.1f, 1e-5f) << "the trough, sin(1.57) short of 1";
    EXPECT_EQ(heights.begin()->first, -40);
    // The strip at x = 40 pairs with column 41, so 41 is the largest x drawn.
    EXPECT_EQ(heights.rbegin()->first, 41) << "the last strip's second column";
}

TEST_F(GroundTest, DrawLeavesTexturingOffAndItsColourAndTextureSet)
{
    ground.Init();
    glBindTexture(GL_TEXTURE_2D, 0);
    // Name 7 is set without being created; the test checks that Frame binds whatever name is
    // stored.
    ground.texture = 7;
    ground.Frame();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 7);
    EXPECT_EQ(readFloat4(GL_CURRENT_COLOR), (std::array<float, 4> { 0.6f, 0.4f, 0.1f, 1.0f }));
    EXPECT_TRUE(drainGlErrors().empty());
}

TEST_F(GroundTest, LoadsTheSceneBitmapWhenItIsThere)
{
    // Skips rather than fails where the source tree has no bitmap to link into the scratch
    // directory.
    if (!scratch.linkResources(GLINTVALE_SOURCE_DIR, "1.bmp")) {
        GTEST_SKIP() << "no Resources/Images/1.bmp in " << GLINTVALE_SOURCE_DIR;
    }
    ground.Init();
    EXPECT_NE(ground.texture, 0u);
    EXPECT_TRUE(glIsTexture(ground.texture));
    EXPECT_EQ(world.collisionTail, &ground.collisionBox);
}

} // namespace
