// A camera frame: where the viewer stands, which way is up and where it looks.
#pragma once

#include "txVector.h"

struct txCamera {
    txVector position;
    txVector up;
    txVector direction;

    // Multiplies the view matrix built from up and direction (as they are, not normalised)
    // and the translation by -position into the current OpenGL matrix.
    void ApplyViewTransform() const;

    // Turns direction about up by angle radians; positive turns to the left.
    void RotateAroundUp(float angle);
};
