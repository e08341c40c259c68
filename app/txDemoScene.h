// The program's one scene: the engine and the four objects it draws, in registration order
// collision actor, camera easing, ground, spheres.
#pragma once

#include "txObj_CameraGradualMotion.h"
#include "txObj_CollisionActor.h"
#include "txObj_Cube.h"
#include "txObj_RealGround.h"

class txEngine;

struct txDemoScene {
    // Builds the engine, registers the objects, opens the window and runs the main loop.
    // Returns only if the main loop ever does.
    void Start();

    // Builds the engine and registers the objects in their working order.
    void CreateEngine();

    txEngine* engine = nullptr;
    txObj_CameraGradualMotion cameraMotion;
    txObj_CollisionActor collisionActor;
    txObj_RealGround ground;
    txObj_Cube sphere;
};
