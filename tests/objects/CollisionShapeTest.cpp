/*
 * Checks the containment test of the three collision shapes against one table of points and
 * expected answers. Each point is put to both the vector and the three-float form of Test. The
 * table expects a plain shape to accept every point and a box or sphere to accept points within
 * it, borders included. A nonzero inverted flag, 1 or 2, turns that answer over. NaN coordinates
 * are rejected by uninverted shapes and accepted by inverted ones.
 */
#include "txcBox.h"
#include "txcSimple.h"
#include "txcSphere.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Any comparison with NaN is false, so the table expects a NaN coordinate to fail a containment
// check before inversion.
const float nan = std::numeric_limits<float>::quiet_NaN();

// Builds a box by assigning fields after default construction, so each case states bounds and the
// inverted flag in one call.
txcBox makeBox(txVector min, txVector max, int inverted)
{
    txcBox box;
    box.min = min;
    box.max = max;
    box.inverted = inverted;
    return box;
}

txcSphere makeSphere(txVector center, float radius, int inverted)
{
    txcSphere sphere;
    sphere.center = center;
    sphere.radius = radius;
    sphere.inverted = inverted;
    return sphere;
}

// The two forms of Test must agree with each other as well as with the table, so each case fails
// separately for each form.
TEST(CollisionShapeTest, BothTestFormsGiveTheTableAnswer)
{
    txcSimple plainInverted;
    plainInverted.inverted = 1;
    txcBox groundBox = makeBox({ -20, 0.5f, -20 }, { 20, 30, 20 }, 0);
    txcBox groundBoxInverted = makeBox({ -20, 0.5f, -20 }, { 20, 30, 20 }, 1);
    txcBox groundBoxTwo = makeBox({ -20, 0.5f, -20 }, { 20, 30, 20 }, 2);
    // With min above max on every axis, no point can lie at or above min and at or below max at
    // once.
    txcBox emptyBox = makeBox({ 1, 1, 1 }, { -1, -1, -1 }, 0);
    txcSphere smallSphere = makeSphere({ 0, 0, 0 }, 5, 1);
    txcSphere smallSphereTwo = makeSphere({ 0, 0, 0 }, 5, 2);
    // The table expects a radius of -5 to give the same answers as 5: the point at distance 5 is
    // on the surface and rejected, 5.001 is accepted.
    txcSphere negativeRadius = makeSphere({ 0, 0, 0 }, -5, 1);
    // A radius of 0 holds only the centre itself; the next float above z = 3 already lies outside.
    txcSphere pointSphere = makeSphere({ 1, 2, 3 }, 0, 0);
    txcSphere offCentre = makeSphere({ 10, 0, 0 }, 1, 0);
    txcSphere unitSphere = makeSphere({ 0, 0, 0 }, 1, 0);

    // Shapes are held through txcSimple pointers so boxes, spheres and the plain shape share one
    // table, and Test is called through that pointer.
    struct Case {
        const char* what;
        txcSimple* shape;
        txVector point;
        bool accepted;
    };
    const Case cases[] = {
        { "plain shape ignores inverted", &plainInverted, { 1e30f, -1e30f, 0 }, true },
        { "plain shape accepts NaN", &plainInverted, { nan, nan, nan }, true },

        { "box corner on faces", &groundBox, { 20, 30, -20 }, true },
        { "box floor face", &groundBox, { 0, 0.5f, 0 }, true },
        { "box below floor", &groundBox, { 0, 0.49f, 0 }, false },
        { "box beyond x", &groundBox, { 20.5f, 1, 0 }, false },
        { "box just beyond x", &groundBox, { 20.001f, 10, 0 }, false },
        { "box beyond low z", &groundBox, { 0, 1, -20.001f }, false },
        { "box NaN x", &groundBox, { nan, 1, 0 }, false },
        { "box NaN z", &groundBox, { 0, 1, nan }, false },
        { "inverted box corner", &groundBoxInverted, { 20, 30, -20 }, false },
        { "inverted box below floor", &groundBoxInverted, { 0, 0.49f, 0 }, true },
        { "inverted box beyond x", &groundBoxInverted, { 20.5f, 1, 0 }, true },
        { "inverted box NaN", &groundBoxInverted, { 0, nan, 0 }, true },
        { "inverted 2 box inside", &groundBoxTwo, { 0, 1, 0 }, false },
        { "inverted 2 box outside", &groundBoxTwo, { 0, 0.49f, 0 }, true },
        { "min above max contains nothing", &emptyBox, { 0, 0, 0 }, false },

        { "sphere surface on axis", &smallSphere, { 5, 0, 0 }, false },
        { "sphere surface off axis", &smallSphere, { 3, 4, 0 }, false },
        { "sphere centre", &smallSphere, { 0, 0, 0 }, false },
        { "sphere just outside", &smallSphere, { 5.001f, 0, 0 }, true },
        { "demo start probe", &smallSphere, { 15, 0.51f, -1 }, true },
        { "inverted sphere NaN", &smallSphere, { nan, 0, 0 }, true },
        { "inverted 2 sphere inside", &smallSphereTwo, { 0, 1, 0 }, false },
        { "inverted 2 sphere outside", &smallSphereTwo, { 5.001f, 0, 0 }, true },
        { "negative radius surface", &negativeRadius, { 0, -5, 0 }, false },
        { "negative radius outside", &negativeRadius, { 0, 0, 5.001f }, true },
        { "radius 0 centre", &pointSphere, { 1, 2, 3 }, true },
        { "radius 0 next float", &pointSphere, { 1, 2, std::nextafter(3.0f, 4.0f) }, false },
        { "sphere NaN", &pointSphere, { 1, 2, nan }, false },
        { "off-centre sphere inside", &offCentre, { 10.5f, 0, 0 }, true },
        { "off-centre sphere at origin", &offCentre, { 0.5f, 0, 0 }, false },
        // 0.6f² + 0.8f² is just above 1 exactly, but rounds to 1 in float.
        { "surface point kept in double", &unitSphere, { 0.6f, 0.8f, 0 }, false },
    };

    // Each case is checked in both forms, and the case name is streamed into any failure to tell
    // which row failed.
    for (const Case& c : cases) {
        const txVector& p = c.point;
        EXPECT_EQ(c.shape->Test(p), c.accepted) << c.what << " (vector form)";
        EXPECT_EQ(c.shape->Test(p.x, p.y, p.z), c.accepted) << c.what << " (three floats)";
    }
}

} // namespace
