#include "txGraphWindow.h"

#include "GlutCallbacks.h"
#include "VectorMath.h"
#include "txCamera.h"
#include "txEngine.h"
#include "txWorld.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <cstdlib>

txGraphWindow* currentWindow = nullptr;

namespace {

constexpr unsigned char enterKey = 13;
constexpr unsigned char escapeKey = 27;
constexpr int wheelUpButton = 3;
constexpr int wheelDownButton = 4;
constexpr int millisecondsPerMinute = 60 * 1000;
// A frame is drawn only once more than this many milliseconds have passed.
constexpr unsigned int frameInterval = 10;
// Pointer distance from a viewport edge that brings it back to the middle.
constexpr int edgeMargin = 5;

constexpr float turnStep = 0.02f;
constexpr float walkStep = 0.2f;
constexpr float riseStep = 0.1f;
constexpr float sideStep = 0.125f;

txCamera& targetCamera()
{
    return currentWindow->engine->world->targetCamera;
}

} // namespace

void txGraphWindow::SetEngine(txEngine* engine)
{
    this->engine = engine;
}

void txGraphWindow::MakeCurrent()
{
    currentWindow = this;
}

void txGraphWindow::Run()
{
    // GLUT gets a fixed argument vector: the program's own command line is not passed on.
    char emptyText[] = "";
    char* arguments[] = { emptyText, nullptr };
    int argumentCount = 1;
    glutInit(&argumentCount, arguments);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowPosition(x, y);
    glutInitWindowSize(width, height);
    windowId = glutCreateWindow(title);
    glutFullScreen();
    glutSetCursor(GLUT_CURSOR_NONE);

    glutReshapeFunc(OnReshape);
    glutDisplayFunc(OnDisplay);
    glutKeyboardFunc(OnKeyboard);
    glutSpecialFunc(OnSpecialKey);
    glutMouseFunc(OnMouse);
    glutMotionFunc(OnMotion);

    engine->Init();
    glutMainLoop();
}

void txGraphWindow::Close()
{
    // The engine goes first: its destructor still needs the context to drain OpenGL errors.
    if (engine != nullptr) {
        delete engine;
        engine = nullptr;
    }
    glutDestroyWindow(currentWindow->windowId);
    std::exit(0);
}

void txGraphWindow::ResetTime(txSystemTime& time)
{
    time = txSystemTime {};
}

int txGraphWindow::TimeInMs(const txSystemTime& time)
{
    return time.second * 1000 + time.milliseconds;
}

void OnReshape(int width, int height)
{
    currentWindow->engine->Reshape(width, height);
}

void OnDisplay()
{
    txGraphWindow& window = *currentWindow;
    currentClock(window.now);
    const int lastMs = window.TimeInMs(window.lastFrame);
    const int nowMs = window.TimeInMs(window.now);
    // Only the within-minute reading is kept, so a turned minute adds one minute back.
    const unsigned int elapsed = static_cast<unsigned int>(
        nowMs >= lastMs ? nowMs - lastMs : nowMs + millisecondsPerMinute - lastMs);

    if (elapsed > frameInterval) {
        window.engine->world->worldTime += static_cast<int>(elapsed / 10);
        window.lastFrame = window.now;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glPushMatrix();
        window.engine->Frame();
        glPopMatrix();
        glutSwapBuffers();
    } else {
        // Not yet due: sleep until it is, instead of coming straight back to read the clock
        // again. The wait is at most one frame interval, so input waits no longer than that.
        currentWait(frameInterval + 1 - elapsed);
    }
    glutPostRedisplay();
}

void OnKeyboard(unsigned char key, int, int)
{
    switch (key) {
    case enterKey:
        currentWindow->engine->world->worldTime += 1;
        glutPostRedisplay();
        break;
    case escapeKey:
        currentWindow->Close();
        break;
    default:
        break;
    }
}

void OnSpecialKey(int key, int, int)
{
    txCamera& camera = targetCamera();
    switch (key) {
    case GLUT_KEY_LEFT:
        camera.RotateAroundUp(turnStep);
        break;
    case GLUT_KEY_UP:
        camera.position = AddScaled(camera.position, camera.direction, walkStep);
        break;
    case GLUT_KEY_RIGHT:
        camera.RotateAroundUp(-turnStep);
        break;
    case GLUT_KEY_DOWN:
        camera.position = AddScaled(camera.position, camera.direction, -walkStep);
        break;
    default:
        break;
    }
    glutPostRedisplay();
}

void OnMouse(int button, int, int, int)
{
    // Press and release both move: one wheel notch is a press and a release.
    txCamera& camera = *currentWindow->camera;
    if (button == wheelUpButton) {
        camera.position = AddScaled(camera.position, camera.up, riseStep);
    } else if (button == wheelDownButton) {
        camera.position = AddScaled(camera.position, camera.up, -riseStep);
    }
    glutPostRedisplay();
}

void OnMotion(int x, int y)
{
    txGraphWindow& window = *currentWindow;
    const float factor = x > window.mouseX ? -sideStep : x < window.mouseX ? sideStep : 0.0f;

    // Bring a dragged pointer back to the middle before it leaves the viewport.
    const txWorld& world = *window.engine->world;
    if (x > world.width - edgeMargin || x < edgeMargin) {
        glutWarpPointer(world.width / 2, y);
    }
    if (y > world.height - edgeMargin || y < edgeMargin) {
        glutWarpPointer(x, world.height / 2);
    }
    window.mouseX = x;
    window.mouseY = y;

    txCamera& camera = targetCamera();
    const txVector side = Cross(camera.up, camera.direction);
    camera.position = AddScaled(camera.position, side, factor);
    glutPostRedisplay();
}
