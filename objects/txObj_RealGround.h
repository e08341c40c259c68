// The ground: textured triangle strips over a square grid, one sine period high along x, and
// the collision box that keeps the camera over its middle half.
#pragma once

#include "txObject.h"
#include "txcBox.h"

#include <GL/glew.h>

class txObj_RealGround : public txObject {
public:
    // Loads the ground texture and appends the collision box to the world's chain.
    void Init() override;
    // Draws the strips under the current modelview matrix.
    void Frame() override;

    GLuint texture = 0;
    txcBox collisionBox;
    // Half the width of the grid in x and in z.
    float extent = 40.0f;
    // Spacing of the grid; a step below 1 draws with a step of 1.
    float gridStep = 1.0f;
    float heightOffset = -0.1f;

private:
    // The wave: heightOffset - 1 - sin(3.14 x / extent), rounded to float once.
    float HeightAt(double x) const;
};
