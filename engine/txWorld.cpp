/*
 * Builds the world from defaults. The constructor looks up each setting, releases what comes back
 * and fills the cameras, the time, the fog colour and one light from fixed values. GetSetting
 * returns either the shared settingNone pointer or a malloc'd copy. Collision shapes hang in a
 * list behind a sentinel head.
 */
#include "txWorld.h"

#include "txcSimple.h"

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>
#include <string>

const char* const settingNone = "none";
const char* const worldSettings = "";

namespace {

const txCamera defaultTargetCamera { { 15.0f, 0.51f, 0.0f }, { 0.0f, 1.0f, 0.0f }, { 0.0f, 0.0f, -1.0f } };
const txCamera defaultViewCamera { { 15.0f, 1.5f, 0.0f }, { 0.0f, 1.0f, 0.0f }, { 0.0f, 0.0f, -1.0f } };

// Nothing parses setting values: a present one is released and the defaults stand.
void releaseSetting(const char* setting)
{
    // This compares addresses, not text, so only the malloc'd copies from GetSetting are freed.
    if (setting != settingNone) {
        std::free(const_cast<char*>(setting));
    }
}

} // namespace

txWorld::txWorld(txErrorFile* log)
{
    // The sentinel heads the collision list, and appended shapes follow it.
    collisionHead = new txcSimple;
    collisionTail = collisionHead;
    collisionCursor = collisionHead;

    this->log = log;
    width = 0;
    height = 0;

    releaseSetting(GetSetting("CAMERA"));
    targetCamera = defaultTargetCamera;
    viewCamera = defaultViewCamera;

    releaseSetting(GetSetting("WORLD_TIME"));
    worldTime = 0;

    releaseSetting(GetSetting("FOG"));
    fogColor[0] = 0.0f;
    fogColor[1] = 0.0f;
    fogColor[2] = 0.0f;
    fogColor[3] = 1.0f;

    lightCount = 1;
    const char* light = GetSetting("LIGHT0");
    lights = new txLight(light);
    // The setting is released only after txLight has been built from it.
    releaseSetting(light);
}

txWorld::~txWorld()
{
    delete lights;
    delete collisionHead;
}

const char* txWorld::GetSetting(const char* name, const char* settings)
{
    const std::size_t settingsLength = std::strlen(settings);
    // The settings must be non-empty and end in ';'. Otherwise nothing is looked up.
    if (settingsLength == 0 || settings[settingsLength - 1] != ';') {
        return settingNone;
    }
    // The key is the name plus a space. With settings "FOG 0 0 0;" and name "FOG", the value is "0
    // 0 0", the five bytes up to the next ';'.
    const std::string key = std::string(name) + ' ';
    const char* found = std::strstr(settings, key.c_str());
    if (found == nullptr) {
        return settingNone;
    }
    const char* value = found + key.size();
    const std::size_t valueLength = std::strcspn(value, ";");
    char* copy = static_cast<char*>(std::malloc(valueLength + 1));
    if (copy == nullptr) {
        return settingNone;
    }
    std::memcpy(copy, value, valueLength);
    copy[valueLength] = '\0';
    return copy;
}

void txWorld::SetupLights()
{
    for (int i = 0; i < lightCount; ++i) {
        const txLight& light = lights[i];
        // The light's index picks its OpenGL light, counting from GL_LIGHT0.
        const GLenum id = GL_LIGHT0 + light.index;
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, light.globalAmbient);
        glLightfv(id, GL_AMBIENT, light.ambient);
        glLightfv(id, GL_DIFFUSE, light.diffuse);
        glLightfv(id, GL_SPECULAR, light.specular);
        glLightfv(id, GL_POSITION, light.position);
        glEnable(id);
    }
}

void txWorld::AppendCollisionShape(txcSimple* shape)
{
    // The shape is linked after the current tail, which starts as the sentinel.
    shape->prev = collisionTail;
    collisionTail->next = shape;
    collisionTail = shape;
}
