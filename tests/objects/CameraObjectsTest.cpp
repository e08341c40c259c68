/*
 * Tests two objects that work together each frame. txObj_CameraGradualMotion eases every float of
 * the world's view camera a third of the way toward the target camera and loads the resulting view
 * into the modelview. txObj_CollisionActor probes the point at target position plus direction
 * against the world's collision shapes in list order, and on the first rejection resets the target
 * to the view camera. txObj_RealGround and txObj_Cube each append one shape in Init, even when
 * their image fails to load, so the list order is the ground's box and then the cube's sphere.
 */
#include "EngineFloats.h"
#include "GlState.h"
#include "ScratchDirectory.h"
#include "txObj_CameraGradualMotion.h"
#include "txObj_CollisionActor.h"
#include "txObj_Cube.h"
#include "txObj_RealGround.h"
#include "txWorld.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using CameraFloats = std::array<float, 9>;

// The easing rule: a third of the difference, in double, rounded to float once.
float eased(float value, float target)
{
    // Computed in double and rounded to float once. For example, 1.5 toward 0.51 gives 1.5 + (0.51
    // - 1.5) / 3 = 1.17.
    return static_cast<float>(double(value) + (double(target) - value) / 3.0);
}

// The motion object is not added through an engine, so SetUp gives it the world directly.
class EasingTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetGlState();
        motion.world = &world;
    }

    txWorld world { nullptr };
    txObj_CameraGradualMotion motion;
};

// Starting from the view height 1.5, each frame moves a third closer to 0.51. The rough heights
// 1.17, 0.95, 0.8033 and 0.7056 are checked only to 1e-4; the exact check uses eased. The target
// camera never changes.
TEST_F(EasingTest, ViewSinksFromTheStartHeightAndIsDrawnFrom)
{
    const CameraFloats target = floatsOf(world.targetCamera);
    const double roughHeights[] = { 1.17, 0.95, 0.8033, 0.7056 };
    float height = 1.5f;
    for (double roughHeight : roughHeights) {
        // Each frame starts from the identity, so the modelview read back afterwards is the view
        // alone.
        glLoadIdentity();
        motion.Frame();

        height = eased(height, 0.51f);
        CameraFloats expected = target;
        expected[1] = height;
        EXPECT_EQ(floatsOf(world.viewCamera), expected);
        EXPECT_NEAR(world.viewCamera.position.y, roughHeight, 1e-4);
        EXPECT_EQ(floatsOf(world.targetCamera), target);

        // Up (0, 1, 0) and direction (0, 0, -1): the view is the translation by -position.
        const Matrix4 translation { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -15, -height, 0, 1 };
        EXPECT_EQ(readMatrix(GL_MODELVIEW_MATRIX), translation);
    }
}

// All nine floats are eased independently, and up and direction are not renormalised afterwards.
// In column-major order, entries 1, 5 and 9 form the second row and entries 2, 6 and 10 form the
// third row.
TEST_F(EasingTest, EveryFloatMovesAThirdAndTheViewUsesThemUnnormalised)
{
    world.targetCamera = { { 18, 3, -6 }, { 0, 0.8f, 0.6f }, { 1, 0, 0 } };
    const txCamera before = world.viewCamera;
    motion.Frame();

    const CameraFloats from = floatsOf(before);
    const CameraFloats to = floatsOf(world.targetCamera);
    CameraFloats expected {};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        expected[i] = eased(from[i], to[i]);
    }
    EXPECT_EQ(floatsOf(world.viewCamera), expected);

    // The rows of the view matrix are the eased up and minus the eased direction.
    const txCamera& view = world.viewCamera;
    const Matrix4 modelview = readMatrix(GL_MODELVIEW_MATRIX);
    EXPECT_EQ(modelview[1], view.up.x);
    EXPECT_EQ(modelview[5], view.up.y);
    EXPECT_EQ(modelview[9], view.up.z);
    EXPECT_EQ(modelview[2], -view.direction.x);
    EXPECT_EQ(modelview[6], -view.direction.y);
    EXPECT_EQ(modelview[10], -view.direction.z);
}

// When the view camera equals the target camera every difference is zero, so each eased float
// equals its target exactly.
TEST_F(EasingTest, EqualCamerasStayPut)
{
    world.viewCamera = world.targetCamera;
    const CameraFloats target = floatsOf(world.targetCamera);
    motion.Frame();
    EXPECT_EQ(floatsOf(world.viewCamera), target);
}

// The demo's chain: the world's head, the ground's box, the small sphere's collision sphere.
class CollisionWalkTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetGlState();
        // None of these objects is added through an engine, so each gets the world directly.
        for (txObject* object : std::initializer_list<txObject*> { &actor, &motion, &ground, &cube }) {
            object->world = &world;
        }
        // The scratch directory has no images: both loads fail.
        ground.Init();
        // Each Init appends its collision shape, so calling ground.Init before cube.Init sets the
        // list order.
        cube.Init();
    }

    ScratchDirectory scratch;
    txWorld world { nullptr };
    txObj_CollisionActor actor;
    txObj_CameraGradualMotion motion;
    txObj_RealGround ground;
    txObj_Cube cube;
};

// Both textures stay 0, yet the box and then the sphere are linked after the head node, and the
// sphere is the tail.
TEST_F(CollisionWalkTest, FailedLoadsStillLinkBothShapes)
{
    EXPECT_EQ(ground.texture, 0u);
    EXPECT_EQ(cube.texture, 0u);

    txcSimple* head = world.collisionHead;
    EXPECT_EQ(head->prev, nullptr);
    EXPECT_EQ(head->next, &ground.collisionBox);
    EXPECT_EQ(ground.collisionBox.prev, head);
    EXPECT_EQ(ground.collisionBox.next, &cube.collisionSphere);
    EXPECT_EQ(cube.collisionSphere.prev, &ground.collisionBox);
    EXPECT_EQ(cube.collisionSphere.next, nullptr);
    EXPECT_EQ(world.collisionTail, &cube.collisionSphere);
}

// Each probe is the target position plus its direction. For example, (19.5, 1, 0) + (1, 0, 0) =
// (20.5, 1, 0) lies beyond the box. currentShape names the first shape that rejects the probe, or
// is null when every shape accepts it. On a rejection, the target is copied from the view camera
// in the same Frame.
TEST_F(CollisionWalkTest, FirstRejectingShapeResetsTheTargetInTheSameFrame)
{
    struct Case {
        const char* what;
        txVector position;
        txVector direction;
        txcSimple* rejectedBy;
    };
    const Case cases[] = {
        { "start of the demo", { 15, 0.51f, 0 }, { 0, 0, -1 }, nullptr },
        { "probe beyond the box", { 19.5f, 1, 0 }, { 1, 0, 0 }, &ground.collisionBox },
        { "probe below the box", { 0, 0.4f, 10 }, { 0, 0, -1 }, &ground.collisionBox },
        { "probe inside the small sphere", { 0, 1, 4.5f }, { 0, 0, -1 }, &cube.collisionSphere },
    };
    const txCamera startView = world.viewCamera;

    for (const Case& c : cases) {
        // The view is restored before each case, because a rejection must leave the target equal
        // to this starting view.
        world.viewCamera = startView;
        world.targetCamera = { c.position, { 0, 1, 0 }, c.direction };
        const CameraFloats target = floatsOf(world.targetCamera);

        actor.Frame();
        EXPECT_EQ(actor.currentShape, c.rejectedBy) << c.what;
        if (c.rejectedBy == nullptr) {
            EXPECT_EQ(floatsOf(world.targetCamera), target) << c.what;
            continue;
        }
        EXPECT_EQ(floatsOf(world.targetCamera), floatsOf(startView)) << c.what;

        // The easing that follows finds the cameras equal: the view never moves toward the rejected place.
        motion.Frame();
        EXPECT_EQ(floatsOf(world.viewCamera), floatsOf(startView)) << c.what;
    }
}

// Accepts every point, counts the tests it answers and keeps the last point it was asked about.
class CountingShape : public txcSimple {
public:
    // Both overloads record the point through Count and accept it, so the walk always carries on
    // past this shape.
    bool Test(const txVector& point) override { return Count(point); }
    bool Test(float x, float y, float z) override { return Count({ x, y, z }); }
    int tests = 0;
    txVector lastPoint {};

private:
    bool Count(const txVector& point)
    {
        ++tests;
        lastPoint = point;
        return true;
    }
};

// At the start position every shape accepts, so the shape appended after the sphere is tested
// once. When the sphere rejects the next probe, the walk stops there and the count stays at 1.
TEST_F(CollisionWalkTest, WalkEndsAtTheSphereAfterTheBoxAccepted)
{
    CountingShape afterSphere;
    world.AppendCollisionShape(&afterSphere);

    world.targetCamera = { { 15, 0.51f, 0 }, { 0, 1, 0 }, { 0, 0, -1 } };
    actor.Frame();
    EXPECT_EQ(actor.currentShape, nullptr);
    EXPECT_EQ(afterSphere.tests, 1);

    // Probe (0, 1, 3.5): inside the box, which accepts it, and inside the small sphere.
    world.targetCamera = { { 0, 1, 4.5f }, { 0, 1, 0 }, { 0, 0, -1 } };
    // The box accepts this probe, which shows that the rejection comes from the sphere.
    EXPECT_TRUE(ground.collisionBox.Test(0, 1, 3.5f));
    actor.Frame();
    EXPECT_EQ(actor.currentShape, &cube.collisionSphere);
    EXPECT_EQ(afterSphere.tests, 1);
}

// The shape at the end records the probe it received. Each coordinate is the float sum of position
// and direction: 15 + 0.3, 0.51 + 0.7 and -3.3 - 0.7.
TEST_F(CollisionWalkTest, ProbeIsDirectionPlusPositionRoundedToFloat)
{
    CountingShape afterSphere;
    world.AppendCollisionShape(&afterSphere);

    world.targetCamera = { { 15.0f, 0.51f, -3.3f }, { 0, 1, 0 }, { 0.3f, 0.7f, -0.7f } };
    actor.Frame();
    EXPECT_EQ(afterSphere.tests, 1);
    EXPECT_EQ(floatsOf(afterSphere.lastPoint), (std::array { 0x1.e9999ap+3f, 0x1.35c29p+0f, -0x1p+2f }));
}

} // namespace
