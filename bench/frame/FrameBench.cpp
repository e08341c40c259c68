// Times the demo frame drawn by the real scene objects against a replay of the same calls
// from a display list, alternating the two in one run, and checks that both give the same
// pixels. The difference is our own code's per-frame cost (collision walk, easing, the
// ground's strips, GLU's tessellation of the spheres); the pixels cost the same in both.
// Also reports the time from process start to the first drawn frame.
//
// usage: bench_frame WIDTH HEIGHT [FRAMES]   (on an X screen at least that large; see
// run-frame-bench, which starts one of 1920x1080)
//        bench_frame WIDTH HEIGHT --replay-loop [SECONDS [INTERVAL_MS]]
// The second form only draws the replay, with a buffer swap after each frame, for SECONDS
// (30 unless given): as fast as it can, or one frame every INTERVAL_MS, sleeping in between.
// It is the plain renderer that bench/pacing/run-pacing-bench measures the viewer against.
#include "txEngine.h"
#include "txObj_CameraGradualMotion.h"
#include "txObj_CollisionActor.h"
#include "txObj_Cube.h"
#include "txObj_RealGround.h"
#include "txWorld.h"

#include <GL/glew.h>
#include <GL/freeglut.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Milliseconds since the kernel started this process (its start time has a 10 ms tick).
double millisecondsSinceProcessStart()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Field 22, counted after the parenthesised command name, which may hold spaces.
    const std::size_t afterName = text.rfind(')');
    std::size_t at = afterName + 2;
    for (int field = 3; field < 22; ++field) {
        at = text.find(' ', at) + 1;
    }
    const double startTicks = std::strtod(text.c_str() + at, nullptr);
    timespec now {};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    return nowMs - startTicks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// A working directory whose "../Resources" is the scene's images and which has no "../Log",
// so the engine's log stays off and nothing is written into the source tree.
class BenchDirectory {
public:
    BenchDirectory()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "glintvale-bench-XXXXXX").string();
        root = mkdtemp(pattern.data());
        std::filesystem::create_directory(root / "run");
        std::filesystem::create_directory_symlink(GLINTVALE_RESOURCES_DIR, root / "Resources");
        std::filesystem::current_path(root / "run");
    }
    ~BenchDirectory() { std::filesystem::remove_all(root); }

private:
    std::filesystem::path root;
};

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const std::size_t index = std::min(values.size() - 1, std::size_t(fraction * double(values.size())));
    return values[index];
}

// Whole frames (until glFinish returns) and the time to hand the calls to the driver.
struct Timings {
    std::vector<double> frames;
    std::vector<double> submissions;

    void print(const char* name) const
    {
        std::printf("  %-6s frame median %7.2f ms  p99 %7.2f ms   submission median %6.2f ms  p99 %6.2f ms\n", name,
            percentile(frames, 0.5), percentile(frames, 0.99), percentile(submissions, 0.5),
            percentile(submissions, 0.99));
    }
};

// What the window's display callback does for one frame, less the pacing and the swap.
void timeFrame(const std::function<void()>& drawScene, Timings* timings = nullptr)
{
    const Clock::time_point start = Clock::now();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    drawScene();
    glPopMatrix();
    const double submission = millisecondsSince(start);
    glFinish();
    if (timings != nullptr) {
        timings->frames.push_back(millisecondsSince(start));
        timings->submissions.push_back(submission);
    }
}

std::vector<unsigned char> readPixels(int width, int height)
{
    std::vector<unsigned char> pixels(std::size_t(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

bool windowShown = false;

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT [FRAMES]\n", argv[0]);
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    const bool replayLoop = argc > 3 && std::string(argv[3]) == "--replay-loop";
    const int frames = argc > 3 && !replayLoop ? std::atoi(argv[3]) : 300;
    const double loopSeconds = replayLoop && argc > 4 ? std::atof(argv[4]) : 30.0;
    const double loopIntervalMs = replayLoop && argc > 5 ? std::atof(argv[5]) : 0.0;
    if (width <= 0 || height <= 0 || frames <= 0 || loopSeconds <= 0 || loopIntervalMs < 0) {
        std::fprintf(stderr, "WIDTH, HEIGHT, FRAMES and SECONDS must be positive, INTERVAL_MS not negative\n");
        return 2;
    }

    BenchDirectory directory;

    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowPosition(0, 0);
    glutInitWindowSize(width, height);
    glutCreateWindow("glintvale frame benchmark");
    glutDisplayFunc([] { windowShown = true; });
    while (!windowShown) {
        glutMainLoopEvent();
    }
    const double windowShownAt = millisecondsSinceProcessStart();
    if (glutGet(GLUT_WINDOW_WIDTH) != width || glutGet(GLUT_WINDOW_HEIGHT) != height) {
        std::fprintf(stderr, "the window is %dx%d, not %dx%d: is the screen large enough?\n",
            glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT), width, height);
        return 1;
    }

    // The demo scene, registered in its order.
    txEngine engine;
    txObj_CameraGradualMotion cameraMotion;
    txObj_CollisionActor collisionActor;
    txObj_RealGround ground;
    txObj_Cube sphere;
    engine.AddObject(&collisionActor);
    engine.AddObject(&cameraMotion);
    engine.AddObject(&ground);
    engine.AddObject(&sphere);
    engine.Init();
    engine.Reshape(width, height);
    const double initDoneAt = millisecondsSinceProcessStart();
    // The start position, settled: every frame draws the same picture, so a recording of one
    // frame is a faithful replay of every other.
    engine.world->viewCamera = engine.world->targetCamera;

    const auto realFrame = [&] { engine.Frame(); };
    timeFrame(realFrame);
    glutSwapBuffers();
    glFinish();
    std::printf("%dx%d: after process start, window shown %.0f ms, engine Init done %.0f ms, first frame drawn %.0f ms\n",
        width, height, windowShownAt, initDoneAt, millisecondsSinceProcessStart());

    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    engine.Frame();
    glEndList();
    const auto replayFrame = [&] { glCallList(list); };

    if (replayLoop) {
        const Clock::time_point start = Clock::now();
        long drawn = 0;
        while (millisecondsSince(start) < loopSeconds * 1000.0) {
            if (loopIntervalMs > 0) {
                std::this_thread::sleep_until(
                    start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(drawn * loopIntervalMs)));
            }
            // As the window's display callback draws a frame.
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glPushMatrix();
            replayFrame();
            glPopMatrix();
            glutSwapBuffers();
            ++drawn;
        }
        std::printf("%dx%d: %ld replayed frames in %.1f s\n", width, height, drawn, loopSeconds);
        glDeleteLists(list, 1);
        return 0;
    }

    timeFrame(realFrame);
    const std::vector<unsigned char> realPixels = readPixels(width, height);
    timeFrame(replayFrame);
    const std::vector<unsigned char> replayPixels = readPixels(width, height);
    const bool identical = realPixels == replayPixels;
    std::printf("%dx%d: real and replayed pixels %s\n", width, height, identical ? "identical" : "DIFFER");

    Timings real;
    Timings replay;
    for (int i = 0; i < 10; ++i) {
        timeFrame(realFrame);
        timeFrame(replayFrame);
    }
    for (int i = 0; i < frames; ++i) {
        timeFrame(realFrame, &real);
        timeFrame(replayFrame, &replay);
    }

    std::printf("%dx%d, %d frames each, alternating:\n", width, height, frames);
    real.print("real");
    replay.print("replay");
    std::printf("  real/replay: frame median %.3f, p99 %.3f\n",
        percentile(real.frames, 0.5) / percentile(replay.frames, 0.5),
        percentile(real.frames, 0.99) / percentile(replay.frames, 0.99));

    glDeleteLists(list, 1);
    return identical ? 0 : 1;
}
