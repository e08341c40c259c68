// The base collision shape: a link of the world's collision chain that accepts every point.
#pragma once

#include "txVector.h"

class txcSimple {
public:
    // True when the point is an acceptable place for the camera.
    virtual bool Test(const txVector& point);
    virtual bool Test(float x, float y, float z);
    // Declared after the tests so their virtual slots come first.
    virtual ~txcSimple() = default;

    txcSimple* prev = nullptr;
    txcSimple* next = nullptr;
    int inverted = 0;
};
