// One OpenGL light as the world hands it to OpenGL.
#pragma once

struct txLight {
    // Built from a setting value; the defaults apply when the value is absent ("none" or null).
    explicit txLight(const char* setting);

    int index = 0;
    float position[4] = { -100.0f, 100.0f, 50.0f, 1.0f };
    float globalAmbient[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    float ambient[4] = { 0.25f, 0.25f, 0.25f, 1.0f };
    float diffuse[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    float specular[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
};
