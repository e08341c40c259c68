// A point or a vector in world units.
#pragma once

struct txVector {
    float x;
    float y;
    float z;
};
