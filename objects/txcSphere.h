// A sphere collision shape: accepts the points inside it, or outside it when inverted.
#pragma once

#include "txcSimple.h"
#include "txVector.h"

class txcSphere : public txcSimple {
public:
    bool Test(const txVector& point) override;
    bool Test(float x, float y, float z) override;

    txVector center {};
    float radius = 0.0f;

private:
    // The surface counts as inside; only the square of radius is used, so its sign does not
    // matter; a NaN coordinate is outside.
    bool Contains(float x, float y, float z) const;
};
