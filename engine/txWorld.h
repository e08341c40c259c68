// The shared state of the scene: viewport, world time, the two cameras, the lights, the fog
// colour and the chain of collision shapes.
#pragma once

#include "txCamera.h"
#include "txLight.h"

class txErrorFile;
class txcSimple;

// What GetSetting answers for an absent setting; compare the pointer, not the text.
extern const char* const settingNone;

// The world's settings: entries "KEY value;" one after another. Empty in this program.
extern const char* const worldSettings;

struct txWorld {
    explicit txWorld(txErrorFile* log);
    ~txWorld();

    txWorld(const txWorld&) = delete;
    txWorld& operator=(const txWorld&) = delete;

    // settingNone, or a malloc'd copy of the setting's value that the caller frees.
    static const char* GetSetting(const char* name, const char* settings = worldSettings);

    // Hands every light to OpenGL and enables it; called once while the modelview is the identity.
    void SetupLights();

    // Links shape after the chain's tail.
    void AppendCollisionShape(txcSimple* shape);

    txErrorFile* log;
    int width;
    int height;
    int worldTime;
    txCamera targetCamera;
    txCamera viewCamera;
    int lightCount;
    txLight* lights;
    float fogColor[4];
    txcSimple* collisionHead;
    txcSimple* collisionTail;
    txcSimple* collisionCursor;
};
