#include "txObj_RealGround.h"

#include "CreateTexture.h"
#include "txWorld.h"

#include <cmath>

void txObj_RealGround::Init()
{
    texture = glintvale::createTexture2D("../Resources/Images/1.bmp");

    const float low = static_cast<float>(-double(extent) * 0.5);
    const float high = static_cast<float>(0.5 * extent);
    collisionBox.prev = nullptr;
    collisionBox.next = nullptr;
    collisionBox.inverted = 0;
    collisionBox.min = { low, 0.5f, low };
    collisionBox.max = { high, 30.0f, high };
    world->AppendCollisionShape(&collisionBox);
}

void txObj_RealGround::Frame()
{
    // Grid positions advance by truncation toward zero, which would never get past 0 with a
    // step below 1; NaN fails the comparison too.
    const float step = gridStep >= 1.0f ? gridStep : 1.0f;

    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_TEXTURE_2D);

    // With colour material on, this is the ground's ambient and diffuse colour.
    glColor3f(0.6f, 0.4f, 0.1f);

    // One strip per column, each running from high z to low z.
    for (float x = static_cast<float>(static_cast<int>(-extent)); x <= extent;
         x = static_cast<float>(static_cast<int>(double(step) + x))) {
        const double nextX = double(step) + x;
        const float y1 = HeightAt(x);
        const float y2 = HeightAt(nextX);

        glBegin(GL_TRIANGLE_STRIP);
        glNormal3f(0.0f, 1.0f, 0.0f);
        int zi = static_cast<int>(extent);
        for (float z = static_cast<float>(zi); z >= -extent; z = static_cast<float>(zi)) {
            glTexCoord2d(0.0, 1.0);
            glVertex3f(x, y1, z);
            glTexCoord2d(nextX, double(zi));
            glVertex3f(static_cast<float>(nextX), y2, z);
            zi = static_cast<int>(double(z) - step);
        }
        glEnd();
    }

    glDisable(GL_TEXTURE_2D);
}

float txObj_RealGround::HeightAt(double x) const
{
    // 3.14 rather than pi: the edges sit 0.00159 off the middle height.
    return static_cast<float>(double(heightOffset) - (std::sin(x / extent * 3.14) + 1.0));
}
