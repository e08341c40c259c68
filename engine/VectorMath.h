// The engine's vector arithmetic. Stored values are floats; each component is formed in
// double and rounded to float once, when stored, so a result does not depend on how the
// compiler would hold the intermediates.
#pragma once

#include "txVector.h"

// Applies combine to the matching components of a and b, in double, and rounds each result once.
template <typename Combine>
txVector Componentwise(const txVector& a, const txVector& b, Combine combine)
{
    return {
        static_cast<float>(combine(double(a.x), double(b.x))),
        static_cast<float>(combine(double(a.y), double(b.y))),
        static_cast<float>(combine(double(a.z), double(b.z))),
    };
}

// a + b.
inline txVector Sum(const txVector& a, const txVector& b)
{
    return Componentwise(a, b, [](double x, double y) { return x + y; });
}

// point + along x step; the step is a float, as the input handlers' steps are.
inline txVector AddScaled(const txVector& point, const txVector& along, float step)
{
    return Componentwise(point, along, [step](double p, double a) { return p + a * step; });
}

// a x b.
inline txVector Cross(const txVector& a, const txVector& b)
{
    return {
        static_cast<float>(double(a.y) * b.z - double(a.z) * b.y),
        static_cast<float>(double(a.z) * b.x - double(a.x) * b.z),
        static_cast<float>(double(a.x) * b.y - double(a.y) * b.x),
    };
}
