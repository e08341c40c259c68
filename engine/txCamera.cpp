/*
 * Puts the camera frame into OpenGL and turns it. ApplyViewTransform multiplies the current matrix
 * by a rotation built from up and direction, then by a translation to the eye. RotateAroundUp gets
 * a rotation about up from MakeRotationMatrix and applies its upper 3x3 block to direction.
 */
#include "txCamera.h"

#include "RotationMatrix.h"

#include "VectorMath.h"

#include <GL/gl.h>

#include <cmath>

// Stored values are floats; every product and sum is formed in double and rounded once.

void txCamera::ApplyViewTransform() const
{
    const txVector& u = up;
    // f points backward: a camera looking down -z gives f = (0, 0, 1).
    const txVector f { -direction.x, -direction.y, -direction.z };
    // s = up x f is the side axis, so up (0, 1, 0) with f (0, 0, 1) gives s = (1, 0, 0). Any
    // length in up or direction carries over into the view's scale.
    const txVector s = Cross(u, f);

    // The array is column-major, so each group of four is a column and s, u and f become the rows,
    // taking world axes onto the eye's x, y and z.
    const float view[16] = {
        s.x, u.x, f.x, 0.0f,
        s.y, u.y, f.y, 0.0f,
        s.z, u.z, f.z, 0.0f,
        0.0f, 0.0f, 0.0f, 1.0f,
    };
    glMultMatrixf(view);
    // glTranslatef multiplies on the right, so a point is first shifted by -position and then
    // rotated, which puts the eye at the origin.
    glTranslatef(-position.x, -position.y, -position.z);
}

void txCamera::RotateAroundUp(float angle)
{
    float m[16];
    MakeRotationMatrix(m, angle, up.x, up.y, up.z);

    // Each new component reads all three old ones, so the old direction is copied first.
    const txVector d = direction;
    // Row i of the column-major m is m[i], m[i+4], m[i+8]. With up (0, 1, 0), angle pi/2 and
    // direction (0, 0, -1), m[8] = 1 and m[9] = m[10] = 0, so direction becomes (-1, 0, 0), a turn
    // to the left.
    direction.x = static_cast<float>(double(d.x) * m[0] + double(d.y) * m[4] + double(d.z) * m[8]);
    direction.y = static_cast<float>(double(d.x) * m[1] + double(d.y) * m[5] + double(d.z) * m[9]);
    direction.z = static_cast<float>(double(d.x) * m[2] + double(d.y) * m[6] + double(d.z) * m[10]);
}

void MakeRotationMatrix(float out[16], float angle, float ax, float ay, float az)
{
    // Indices 0, 5, 10 and 15 form the diagonal, so out starts as the identity, and its fourth row
    // and column stay that way.
    for (int i = 0; i < 16; ++i) {
        out[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    }
    if (ax == 0.0f && ay == 0.0f && az == 0.0f) {
        return;
    }

    // The axis is normalised so the rotation does not scale what it turns.
    const float squares = static_cast<float>(double(ax) * ax + double(ay) * ay + double(az) * az);
    const float length = static_cast<float>(std::sqrt(double(squares)));
    const float x = static_cast<float>(double(ax) / length);
    const float y = static_cast<float>(double(ay) / length);
    const float z = static_cast<float>(double(az) / length);

    const float s = static_cast<float>(std::sin(double(angle)));
    const float c = static_cast<float>(std::cos(double(angle)));
    const float t = static_cast<float>(1.0 - c);

    auto product = [](float a, float b) { return static_cast<float>(double(a) * b); };
    const float xx = product(x, x), yy = product(y, y), zz = product(z, z);
    const float xy = product(x, y), xz = product(x, z), yz = product(y, z);
    const float sx = product(s, x), sy = product(s, y), sz = product(s, z);

    // Each entry is square x (1 - c) + term, the axis-angle form; for the axis (1, 0, 0), out[0] =
    // 1 x (1 - c) + c = 1.
    auto entry = [t](float square, double term) { return static_cast<float>(double(square) * t + term); };
    out[0] = entry(xx, c);
    out[1] = entry(xy, sz);
    out[2] = entry(xz, -double(sy));
    out[4] = entry(xy, -double(sz));
    out[5] = entry(yy, c);
    out[6] = entry(yz, sx);
    out[8] = entry(xz, sy);
    out[9] = entry(yz, -double(sx));
    out[10] = entry(zz, c);
}
