// Test entry point for binaries that need OpenGL: opens one GLUT window on the X server of
// DISPLAY (Mesa's software renderer under Xvfb in the test script) and keeps its context
// current for every test.
#include <GL/glew.h>
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

bool windowShown = false;

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "These tests need an X display: run them through scripts/with-xvfb.\n");
        return 1;
    }
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(256, 256);
    const int window = glutCreateWindow("glintvale tests");
    // GLUT draws (and so answers redisplay requests) only while the window is visible, which
    // the X server makes it asynchronously: give it a moment. Another binary's window may
    // cover this one, so tests that need it visible are run alone.
    glutDisplayFunc([] { windowShown = true; });
    for (int wait = 0; !windowShown && wait < 400; ++wait) {
        glutMainLoopEvent();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (glewInit() != GLEW_OK) {
        std::fprintf(stderr, "glewInit failed\n");
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    // Releasing the context lets the driver free its memory before the leak check runs.
    glutDestroyWindow(window);
    glutExit();
    return result;
}
