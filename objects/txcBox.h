// An axis-aligned box collision shape: accepts the points inside it, or outside it when inverted.
#pragma once

#include "txcSimple.h"
#include "txVector.h"

class txcBox : public txcSimple {
public:
    bool Test(const txVector& point) override;
    bool Test(float x, float y, float z) override;

    txVector min {};
    txVector max {};

private:
    // Faces count as inside; a NaN coordinate is outside.
    bool Contains(float x, float y, float z) const;
};
