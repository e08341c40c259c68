/*
 * Grow and Shrink move the x scale by 0.1 and copy the result to y and z.
 */
#include "ObjMatrix.h"

void ObjMatrix::Grow()
{
    SetScale(double(values[0]) + 0.1);
}

void ObjMatrix::Shrink()
{
    SetScale(double(values[0]) - 0.1);
}

void ObjMatrix::SetScale(double scale)
{
    const float v = static_cast<float>(scale);
    values[0] = v;
    values[1] = v;
    values[2] = v;
}
