#include "txObj_Cube.h"

#include "CreateTexture.h"
#include "txWorld.h"

txObj_Cube::txObj_Cube()
    : quadric(gluNewQuadric())
{
}

txObj_Cube::~txObj_Cube()
{
    if (quadric != nullptr) {
        gluDeleteQuadric(quadric);
    }
}

void txObj_Cube::Init()
{
    texture = glintvale::createTexture2D("../Resources/Images/4.jpg");

    collisionSphere.center = { 0.0f, 0.0f, 0.0f };
    collisionSphere.prev = nullptr;
    collisionSphere.next = nullptr;
    // Inverted: the camera is kept out of the small sphere, surface included.
    collisionSphere.inverted = 1;
    collisionSphere.radius = innerRadius;
    world->AppendCollisionShape(&collisionSphere);
}

void txObj_Cube::Frame()
{
    if (quadric == nullptr) {
        return;
    }

    // Unlit and sphere-mapped: generated coordinates replace the quadric's own.
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    gluQuadricTexture(quadric, GL_TRUE);
    glPushMatrix();

    // The sky sphere: culling off so its inside shows, and no fog.
    glDisable(GL_FOG);
    gluSphere(quadric, double(outerRadius), 100, 100);
    glEnable(GL_FOG);

    // The small sphere, translucent: far inner half first, then the near outer half over it.
    glEnable(GL_CULL_FACE);
    glColor4f(1.0f, 1.0f, 1.0f, 0.8f);
    glCullFace(GL_FRONT);
    gluSphere(quadric, double(innerRadius), 20, 20);
    glCullFace(GL_BACK);
    gluSphere(quadric, double(innerRadius), 20, 20);

    glPopMatrix();
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
}
