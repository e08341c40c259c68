/*
 * Box tests report the inclusive containment, flipped when inverted, so an inverted box accepts
 * only outside points.
 */
#include "txcBox.h"

bool txcBox::Test(const txVector& point)
{
    // Comparing the two bools acts as exclusive or.
    return Contains(point.x, point.y, point.z) != (inverted != 0);
}

bool txcBox::Test(float x, float y, float z)
{
    return Contains(x, y, z) != (inverted != 0);
}

bool txcBox::Contains(float x, float y, float z) const
{
    return min.x <= x && x <= max.x
        && min.y <= y && y <= max.y
        && min.z <= z && z <= max.z;
}
