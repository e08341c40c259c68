/*
 * Builds the engine with the scene's four objects in the order they must run, then opens a 640x480
 * window on it, aims its camera at the world's target camera and enters the window's loop.
 */
#include "txDemoScene.h"

#include "txEngine.h"
#include "txGraphWindow.h"
#include "txWorld.h"

void txDemoScene::CreateEngine()
{
    engine = new txEngine;
    // The collision test runs before the easing, and both before anything draws.
    engine->AddObject(&collisionActor);
    engine->AddObject(&cameraMotion);
    engine->AddObject(&ground);
    engine->AddObject(&sphere);
}

void txDemoScene::Start()
{
    CreateEngine();

    txGraphWindow window;
    window.x = 0;
    window.y = 0;
    window.width = 640;
    window.height = 480;
    window.title = "Glintvale";
    window.SetEngine(engine);
    window.camera = &engine->world->targetCamera;
    window.ResetTime(window.lastFrame);
    window.MakeCurrent();
    window.Run();
}
