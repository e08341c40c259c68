// Puts the steered camera back to the drawn one as soon as a shape of the collision chain
// rejects the point one direction-length ahead of it.
#pragma once

#include "txObject.h"

class txcSimple;

class txObj_CollisionActor : public txObject {
public:
    // Must run before the camera easing, so a rejected move is never eased toward.
    void Frame() override;

    // After a walk: the shape that rejected the probe point, or null when every shape accepted.
    txcSimple* currentShape = nullptr;
};
