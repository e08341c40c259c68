#include "txcSphere.h"

bool txcSphere::Test(const txVector& point)
{
    return Contains(point.x, point.y, point.z) != (inverted != 0);
}

bool txcSphere::Test(float x, float y, float z)
{
    return Contains(x, y, z) != (inverted != 0);
}

bool txcSphere::Contains(float x, float y, float z) const
{
    // Kept in double throughout so that points on the surface stay on it.
    const double dx = double(center.x) - x;
    const double dy = double(center.y) - y;
    const double dz = double(center.z) - z;
    return double(radius) * radius >= dx * dx + dy * dy + dz * dz;
}
