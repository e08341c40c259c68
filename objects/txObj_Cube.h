// Two sphere-mapped spheres around the origin: an opaque sky sphere drawn without fog and a
// small translucent sphere, with the collision sphere that keeps the camera out of the small one.
#pragma once

#include "txObject.h"
#include "txcSphere.h"

#include <GL/glew.h>
#include <GL/glu.h>

class txObj_Cube : public txObject {
public:
    // Needs no OpenGL context: the scene is built before the window exists.
    txObj_Cube();
    ~txObj_Cube() override;

    txObj_Cube(const txObj_Cube&) = delete;
    txObj_Cube& operator=(const txObj_Cube&) = delete;

    // Loads the sphere texture and appends the collision sphere to the world's chain.
    void Init() override;
    // Draws both spheres under the current modelview matrix; nothing without a quadric.
    void Frame() override;

    GLuint texture = 0;
    txcSphere collisionSphere;
    GLUquadric* quadric;
    float outerRadius = 60.0f;
    float innerRadius = 5.0f;
};
