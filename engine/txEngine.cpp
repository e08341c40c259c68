#include "txEngine.h"

#include "txErrorFile.h"
#include "txLogMessage.h"
#include "txObject.h"
#include "txWorld.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <string>

txEngine::txEngine()
{
    first = new txObject;
    first->state = ListHead;
    last = first;
    current = first;

    log = new txErrorFile;
    world = new txWorld(log);

    Log(0, "txEngine.Constructor", "Done");
}

txEngine::~txEngine()
{
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        const GLubyte* description = gluErrorString(error);
        Log(-1, "glError", description != nullptr ? reinterpret_cast<const char*>(description) : "unknown error");
    }
    delete log;
    delete world;
    delete first;
}

txObject* txEngine::AddObject(txObject* object)
{
    object->prev = last;
    object->world = world;
    last->next = object;
    last = object;
    return object;
}

void txEngine::Init()
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnable(GL_DEPTH_TEST);
    // Culling itself stays off: objects enable it while they draw.
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    // Blending stays off until an object turns it on.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // The modelview is still the identity, so light positions are fixed in eye coordinates.
    world->SetupLights();
    glEnable(GL_LIGHTING);

    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glMateriali(GL_FRONT, GL_SHININESS, 128);

    glEnable(GL_FOG);
    glFogfv(GL_FOG_COLOR, world->fogColor);
    glFogf(GL_FOG_DENSITY, 0.07f);
    glFogi(GL_FOG_MODE, GL_EXP);
    glFogf(GL_FOG_START, 10.0f);
    glFogf(GL_FOG_END, 100.0f);
    glHint(GL_FOG_HINT, GL_NICEST);

    Log(0, "glewInit()", glewInit() == GLEW_OK ? "Ok" : "Error");

    // Objects create textures here, which may need extension entry points.
    for (current = first; current != nullptr; current = current->next) {
        current->Init();
    }

    Log(0, "txEngine.Init", "Done");
}

void txEngine::Frame()
{
    for (current = first; current != nullptr; current = current->next) {
        switch (current->state) {
        case Active:
            current->Frame();
            break;
        case ActiveTwoPass:
            current->Frame();
            current->state = PostPassDue;
            break;
        default:
            break;
        }
    }
    for (current = last; current != nullptr; current = current->prev) {
        switch (current->state) {
        case PostPassDue:
            current->PostFrame();
            current->state = ActiveTwoPass;
            break;
        case FinalPostPass:
            current->PostFrame();
            current->state = Idle;
            break;
        default:
            break;
        }
    }
}

void txEngine::Reshape(int width, int height)
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A minimised window reports height 0: keep the projection finite.
    const double aspect = double(width) / double(height == 0 ? 1 : height);
    gluPerspective(45.0, aspect, 0.01, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    world->width = width;
    world->height = height;
}

void txEngine::Log(int step, const char* head, const char* text)
{
    // The log reads the texts during the call only; these copies are ours.
    const std::string headCopy = head;
    const std::string textCopy = text;
    const txLogMessage message { step, headCopy.c_str(), textCopy.c_str() };
    log->WriteMessage(&message);
}
