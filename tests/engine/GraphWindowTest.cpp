#include "EngineFloats.h"
#include "GlState.h"
#include "GlutCallbacks.h"
#include "XPointer.h"
#include "ScratchDirectory.h"
#include "SystemClock.h"
#include "txEngine.h"
#include "txGraphWindow.h"
#include "txObject.h"
#include "txWorld.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

txSystemTime clockReading {};

void readChosenClock(txSystemTime& time)
{
    time = clockReading;
}

txSystemTime at(int second, int milliseconds)
{
    txSystemTime time {};
    time.second = static_cast<std::uint16_t>(second);
    time.milliseconds = static_cast<std::uint16_t>(milliseconds);
    return time;
}

// The waits the display callback asked for, in milliseconds, instead of sleeping.
std::vector<unsigned int> waitsAskedFor;

void recordWait(unsigned int milliseconds)
{
    waitsAskedFor.push_back(milliseconds);
}

int displayCalls = 0;

void countDisplay()
{
    ++displayCalls;
}

class FrameCounter : public txObject {
public:
    void Frame() override { ++frames; }
    int frames = 0;
};

// A window wired to a real engine and world, as the program start-up wires it, but without
// GLUT's own window: the test binary's window is current.
class GraphWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetGlState();
        engine = new txEngine;
        engine->AddObject(&counter);
        window.SetEngine(engine);
        window.camera = &engine->world->targetCamera;
        window.ResetTime(window.lastFrame);
        window.MakeCurrent();
        currentClock = readChosenClock;
        currentWait = recordWait;
        waitsAskedFor.clear();
        glutDisplayFunc(countDisplay);
        settleRedisplays();
    }

    void TearDown() override
    {
        currentClock = ReadSystemClock;
        currentWait = WaitOnSystemClock;
        currentWindow = nullptr;
        delete engine;
    }

    // Runs GLUT's event processing until no redisplay is pending, then forgets the count.
    void settleRedisplays()
    {
        for (int i = 0; i < 5; ++i) {
            glutMainLoopEvent();
        }
        displayCalls = 0;
    }

    bool redisplayRequested()
    {
        glutMainLoopEvent();
        const bool requested = displayCalls > 0;
        displayCalls = 0;
        return requested;
    }

    txCamera& target() { return engine->world->targetCamera; }

    ScratchDirectory scratch;
    FrameCounter counter;
    txEngine* engine = nullptr;
    txGraphWindow window;
};

TEST_F(GraphWindowTest, PacingFromChosenClockReadings)
{
    struct Case {
        const char* name;
        txSystemTime last;
        txSystemTime now;
        bool drawn;
        int ticks;
        unsigned int wait; // milliseconds asked to wait; 0 for none
    };
    const Case cases[] = {
        { "first call measures from the cleared record", {}, at(12, 345), true, 1234, 0 },
        { "first call within 10 ms of the minute", {}, at(0, 10), false, 0, 1 },
        { "minute wrap, 12 ms", at(59, 995), at(0, 7), true, 1, 0 },
        { "minute wrap, 8 ms", at(59, 995), at(0, 3), false, 0, 3 },
        { "25 ms drops the remainder", at(30, 0), at(30, 25), true, 2, 0 },
        { "no time at all", at(30, 0), at(30, 0), false, 0, 11 },
        { "1 ms", at(30, 0), at(30, 1), false, 0, 10 },
        { "exactly 10 ms", at(30, 0), at(30, 10), false, 0, 1 },
        { "11 ms", at(30, 0), at(30, 11), true, 1, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.lastFrame = c.last;
        clockReading = c.now;
        waitsAskedFor.clear();
        const int timeBefore = engine->world->worldTime;
        const int framesBefore = counter.frames;

        OnDisplay();

        EXPECT_EQ(counter.frames - framesBefore, c.drawn ? 1 : 0);
        EXPECT_EQ(engine->world->worldTime - timeBefore, c.ticks);
        const txSystemTime expectedLast = c.drawn ? c.now : c.last;
        EXPECT_EQ(window.TimeInMs(window.lastFrame), window.TimeInMs(expectedLast));
        // A frame not yet due waits for exactly the time left until it is; a drawn one not at all.
        EXPECT_EQ(waitsAskedFor, c.drawn ? std::vector<unsigned int> {} : std::vector<unsigned int> { c.wait });
        EXPECT_TRUE(redisplayRequested());
        EXPECT_EQ(readMatrix(GL_MODELVIEW_MATRIX), (Matrix4 { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 }));
    }
}

// A clock that the test moves on by hand, in whole milliseconds across the minute's turn.
class SteppedClock {
public:
    explicit SteppedClock(int startMs) : ms(startMs) { }
    void advance(unsigned int milliseconds) { ms = (ms + int(milliseconds)) % 60000; }
    txSystemTime reading() const { return at(ms / 1000, ms % 1000); }
    int ms;
};

SteppedClock* steppedClock = nullptr;

void readSteppedClock(txSystemTime& time)
{
    time = steppedClock->reading();
}

void sleepOnSteppedClock(unsigned int milliseconds)
{
    waitsAskedFor.push_back(milliseconds);
    steppedClock->advance(milliseconds);
}

// Drawing a frame takes 4 ms of the stepped clock.
class SlowFrame : public txObject {
public:
    void Frame() override
    {
        drawnAt.push_back(steppedClock->ms);
        steppedClock->advance(4);
    }
    std::vector<int> drawnAt;
};

TEST_F(GraphWindowTest, WaitingDrawsTheSameFramesAsCallingAgainAtOnce)
{
    // The frames that today's loop drew: called again at once, it read a clock that had moved
    // on by the time each call took (1 ms here), and drew whenever more than 10 ms had passed.
    // Waiting instead must draw the same frames at the same readings with the same ticks.
    struct Run {
        std::vector<int> drawnAt;
        int worldTime = 0;
        int displayCalls = 0;
        std::vector<unsigned int> waits;
    };
    const auto run = [&](bool waiting) {
        SlowFrame frame;
        txEngine slowEngine;
        slowEngine.AddObject(&frame);
        txGraphWindow slowWindow;
        slowWindow.SetEngine(&slowEngine);
        slowWindow.MakeCurrent();
        slowWindow.lastFrame = at(59, 939);
        SteppedClock clock(59 * 1000 + 950);
        steppedClock = &clock;
        currentClock = readSteppedClock;
        currentWait = waiting ? sleepOnSteppedClock : [](unsigned int) { };
        waitsAskedFor.clear();

        Run result;
        while (frame.drawnAt.size() < 12) {
            OnDisplay();
            ++result.displayCalls;
            if (!waiting) {
                clock.advance(1);
            }
        }
        result.drawnAt = frame.drawnAt;
        result.worldTime = slowEngine.world->worldTime;
        result.waits = waitsAskedFor;
        steppedClock = nullptr;
        currentClock = readChosenClock;
        currentWait = recordWait;
        window.MakeCurrent();
        return result;
    };

    const Run spinning = run(false);
    const Run waiting = run(true);

    const std::vector<int> everyElevenMs { 59950, 59961, 59972, 59983, 59994, 5, 16, 27, 38, 49, 60, 71 };
    EXPECT_EQ(spinning.drawnAt, everyElevenMs);
    EXPECT_EQ(waiting.drawnAt, spinning.drawnAt);
    EXPECT_EQ(waiting.worldTime, spinning.worldTime);
    EXPECT_EQ(spinning.worldTime, 12);
    // One call draws and the next waits out the rest of the interval: 11 ms less the 4 ms the
    // frame took, never longer than a frame interval, so input is handled within one.
    EXPECT_EQ(waiting.displayCalls, 2 * 12 - 1);
    EXPECT_EQ(waiting.waits, std::vector<unsigned int>(11, 7));
    // Today's loop made six calls that drew nothing before each of the frames after the first.
    EXPECT_EQ(spinning.displayCalls, 1 + 11 * 7);
    settleRedisplays();
}

TEST(SystemClockWait, SleepsUntilTheClockHasMovedOnByTheWait)
{
    for (unsigned int milliseconds : { 1u, 4u, 11u }) {
        SCOPED_TRACE(milliseconds);
        txSystemTime before {};
        txSystemTime after {};
        ReadSystemClock(before);
        WaitOnSystemClock(milliseconds);
        ReadSystemClock(after);
        const int beforeMs = before.second * 1000 + before.milliseconds;
        const int afterMs = after.second * 1000 + after.milliseconds;
        const int moved = (afterMs - beforeMs + 60000) % 60000;
        // Never short of the wait, so a frame due then is due when it ends; the upper bound
        // only catches a wait counted in seconds, so a busy machine cannot fail it.
        EXPECT_GE(moved, int(milliseconds));
        EXPECT_LT(moved, int(milliseconds) * 1000);
    }
}

TEST_F(GraphWindowTest, KeyboardEnterAddsATickAndOtherKeysDoNothing)
{
    OnKeyboard(13, 0, 0);
    EXPECT_EQ(engine->world->worldTime, 1);
    EXPECT_TRUE(redisplayRequested());

    for (unsigned char key : { 'a', ' ', '\t', '\xC8' }) {
        OnKeyboard(key, 10, 10);
        EXPECT_EQ(engine->world->worldTime, 1);
        EXPECT_FALSE(redisplayRequested()) << int(key);
    }
}

TEST_F(GraphWindowTest, SpecialKeysWalkAndTurnTheTargetCamera)
{
    const float turned = 0.02f;
    struct Case {
        int key;
        txVector position;
        txVector direction;
    };
    const Case cases[] = {
        { GLUT_KEY_UP, { 15.0f, 0.51f, -0.2f }, { 0.0f, 0.0f, -1.0f } },
        { GLUT_KEY_DOWN, { 15.0f, 0.51f, 0.2f }, { 0.0f, 0.0f, -1.0f } },
        { GLUT_KEY_LEFT, { 15.0f, 0.51f, 0.0f },
            { float(-std::sin(double(turned))), 0.0f, float(-std::cos(double(turned))) } },
        { GLUT_KEY_RIGHT, { 15.0f, 0.51f, 0.0f },
            { float(std::sin(double(turned))), 0.0f, float(-std::cos(double(turned))) } },
        { GLUT_KEY_F1, { 15.0f, 0.51f, 0.0f }, { 0.0f, 0.0f, -1.0f } },
        { GLUT_KEY_PAGE_UP, { 15.0f, 0.51f, 0.0f }, { 0.0f, 0.0f, -1.0f } },
    };
    const txCamera start = target();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        target() = start;
        OnSpecialKey(c.key, 0, 0);
        EXPECT_EQ(target().position.x, c.position.x);
        EXPECT_EQ(target().position.y, c.position.y);
        EXPECT_FLOAT_EQ(target().position.z, c.position.z);
        EXPECT_NEAR(target().direction.x, c.direction.x, 1e-7f);
        EXPECT_EQ(target().direction.y, c.direction.y);
        EXPECT_NEAR(target().direction.z, c.direction.z, 1e-7f);
        EXPECT_TRUE(redisplayRequested());
    }
    EXPECT_EQ(engine->world->viewCamera.position.y, 1.5f);
}

TEST_F(GraphWindowTest, WalkingUsesDoubleProductsRoundedOnce)
{
    target().direction = { 0.3f, 0.0f, -0.7f };
    OnSpecialKey(GLUT_KEY_UP, 0, 0);
    EXPECT_EQ(target().position.x, float(15.0 + double(0.3f) * double(0.2f)));
    EXPECT_EQ(target().position.z, float(0.0 + double(-0.7f) * double(0.2f)));
}

TEST_F(GraphWindowTest, WheelPressAndReleaseRiseAlongUp)
{
    target().up = { 0.0f, 0.6f, 0.8f };
    OnMouse(3, GLUT_DOWN, 0, 0);
    OnMouse(3, GLUT_UP, 0, 0);
    const float once = float(0.51 + double(0.6f) * double(0.1f));
    EXPECT_EQ(target().position.y, float(double(once) + double(0.6f) * double(0.1f)));
    EXPECT_NEAR(target().position.z, 0.16f, 1e-6f);
    EXPECT_TRUE(redisplayRequested());

    OnMouse(4, GLUT_DOWN, 0, 0);
    EXPECT_NEAR(target().position.y, 0.51f + 0.06f, 1e-6f);

    const txCamera before = target();
    for (int button : { 0, 1, 2, 5 }) {
        OnMouse(button, GLUT_DOWN, 5, 5);
        EXPECT_TRUE(redisplayRequested()) << button;
    }
    EXPECT_EQ(target().position.y, before.position.y);
    EXPECT_EQ(target().position.z, before.position.z);
}

TEST_F(GraphWindowTest, DraggingStepsSidewaysAndWarpsAtTheEdges)
{
    engine->Reshape(800, 600);

    OnMotion(400, 300); // to the right of mouseX 0: side of the default camera is -x, factor -0.125
    EXPECT_EQ(target().position.x, 15.125f);
    EXPECT_EQ(window.mouseX, 400);
    EXPECT_EQ(window.mouseY, 300);
    EXPECT_TRUE(redisplayRequested());

    OnMotion(400, 200); // vertical moves do not move the camera
    EXPECT_EQ(target().position.x, 15.125f);

    OnMotion(2, 250); // near the left edge: one step left and a warp to the middle column
    EXPECT_EQ(target().position.x, 15.0f);
    EXPECT_EQ(window.mouseX, 2);
    PointerPosition pointer = pointerInCurrentWindow();
    EXPECT_EQ(pointer.x, 400);
    EXPECT_EQ(pointer.y, 250);

    OnMotion(100, 598); // near the bottom edge: warp to the middle row, keeping the event's x
    pointer = pointerInCurrentWindow();
    EXPECT_EQ(pointer.x, 100);
    EXPECT_EQ(pointer.y, 300);
    EXPECT_EQ(window.mouseY, 598);
    EXPECT_EQ(target().position.y, 0.51f);
    EXPECT_EQ(target().position.z, 0.0f);
}

TEST_F(GraphWindowTest, DraggingATiltedCameraStepsAlongTheCrossProductRoundedOnce)
{
    engine->Reshape(800, 600);
    target() = { { 0.0f, 0.0f, 0.0f }, { 0.1f, 0.9f, 0.3f }, { 0.7f, -0.2f, -0.6f } };

    OnMotion(400, 300); // to the right: factor -0.125, a power of two, so every bit of side shows
    // side = up x direction = (-0x1.eb851ep-2, 0x1.147ae2p-2, -0x1.4cccccp-1) formed in double and
    // rounded once; products rounded to float first would make side.x -0x1.eb852p-2.
    EXPECT_EQ(floatsOf(target().position), (std::array { 0x1.eb851ep-5f, -0x1.147ae2p-5f, 0x1.4cccccp-4f }));
}

} // namespace
