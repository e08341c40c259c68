/*
 * Tests for txEngine: the constructor's sentinel list head and log line, AddObject's linking at
 * the newest end, the forward Frame sweep and backward PostFrame sweep, what each object state
 * does over two passes, the OpenGL state Init fixes, Reshape's viewport and projection, and the
 * destructor's logging of a pending OpenGL error. RecordingObject appends "<name>.<operation>" to
 * a journal that the test owns, so call order can be compared as a list of strings. The fixture
 * resets OpenGL state before each test, and its ScratchDirectory holds the log file whose whole
 * text several tests compare.
 */
#include "GlState.h"
#include "LogHeader.h"
#include "ScratchDirectory.h"
#include "txEngine.h"
#include "txErrorFile.h"
#include "txObject.h"
#include "txWorld.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Records every call it receives into a shared journal as "<name>.<operation>".
class RecordingObject : public txObject {
public:
    // The journal is kept by reference, so it must outlive the object. In every test it is
    // declared before the objects that write to it.
    RecordingObject(std::string name, std::vector<std::string>& journal)
        : name(std::move(name))
        , journal(journal)
    {
    }
    void Init() override { journal.push_back(name + ".Init"); }
    void Frame() override { journal.push_back(name + ".Frame"); }
    void PostFrame() override { journal.push_back(name + ".PostFrame"); }

private:
    std::string name;
    std::vector<std::string>& journal;
};

// scratch and journal are members, so they exist before any engine a test body creates and outlive
// it. The engine's log is written into scratch and read back through scratch.logText().
class EngineTest : public testing::Test {
protected:
    // Init and Reshape change global OpenGL state, so each test starts from the reset state rather
    // than from whatever an earlier test left behind.
    void SetUp() override { resetGlState(); }

    ScratchDirectory scratch;
    std::vector<std::string> journal;
};

// A new engine holds only the sentinel, which is both first and last, has state ListHead and has
// no next. The world shares the engine's log, and the log holds the header plus a single
// constructor line.
TEST_F(EngineTest, ConstructionLogsAndStartsWithOnlyTheSentinel)
{
    txEngine engine;
    EXPECT_EQ(engine.first, engine.last);
    EXPECT_EQ(engine.first->state, ListHead);
    EXPECT_EQ(engine.first->next, nullptr);
    EXPECT_EQ(engine.world->log, engine.log);
    EXPECT_EQ(scratch.logText(), logHeaderLine + "+0000000000  - txEngine.Constructor :: Done\n");
}

// AddObject returns its argument and links it after the current last object. It also gives the
// object the engine's world and sets its state to Active.
TEST_F(EngineTest, AddObjectLinksAtTheNewestEnd)
{
    txEngine engine;
    RecordingObject a("A", journal);
    RecordingObject b("B", journal);
    EXPECT_EQ(engine.AddObject(&a), &a);
    engine.AddObject(&b);
    EXPECT_EQ(engine.first->next, &a);
    EXPECT_EQ(a.prev, engine.first);
    EXPECT_EQ(a.next, &b);
    EXPECT_EQ(b.prev, &a);
    EXPECT_EQ(b.next, nullptr);
    EXPECT_EQ(engine.last, &b);
    EXPECT_EQ(a.world, engine.world);
    EXPECT_EQ(a.state, Active);
}

// With three ActiveTwoPass objects, Frame calls Frame from the oldest to the newest, then
// PostFrame from the newest back to the oldest. current is null once the pass ends.
TEST_F(EngineTest, SweepsVisitOldestFirstThenNewestFirst)
{
    txEngine engine;
    RecordingObject a("A", journal), b("B", journal), c("C", journal);
    for (txObject* object : { &a, &b, &c }) {
        engine.AddObject(object);
        object->state = ActiveTwoPass;
    }
    engine.Frame();
    EXPECT_EQ(journal,
        (std::vector<std::string> { "A.Frame", "B.Frame", "C.Frame", "C.PostFrame", "B.PostFrame", "A.PostFrame" }));
    EXPECT_EQ(engine.current, nullptr);
}

// Each case runs one object through two passes. PostPassDue gets only PostFrame on the first pass
// and then becomes ActiveTwoPass, so the second pass adds Frame and PostFrame. FinalPostPass gets
// one PostFrame and then stays Idle. ListHead and unknown values such as 3, 7 and -1 are skipped
// and left unchanged.
TEST_F(EngineTest, EveryStateOverTwoPasses)
{
    struct Case {
        int state;
        std::vector<std::string> calls; // over two whole passes
        int finalState;
    };
    const Case cases[] = {
        { Active, { "Frame", "Frame" }, Active },
        { ActiveTwoPass, { "Frame", "PostFrame", "Frame", "PostFrame" }, ActiveTwoPass },
        { PostPassDue, { "PostFrame", "Frame", "PostFrame" }, ActiveTwoPass },
        { 3, {}, 3 },
        { Idle, {}, Idle },
        { FinalPostPass, { "PostFrame" }, Idle },
        { ListHead, {}, ListHead },
        { 7, {}, 7 },
        { -1, {}, -1 },
    };
    for (const Case& c : cases) {
        // A fresh engine is built for each case, so one case's list and states cannot affect the
        // next.
        txEngine engine;
        std::vector<std::string> calls;
        // The empty name makes every entry start with a dot, for example ".Frame". The loop below
        // erases that first character, leaving only the operation name.
        RecordingObject object("", calls);
        engine.AddObject(&object);
        object.state = c.state;
        engine.Frame();
        engine.Frame();
        for (std::string& call : calls) {
            call.erase(0, 1);
        }
        EXPECT_EQ(calls, c.calls) << "state " << c.state;
        EXPECT_EQ(object.state, c.finalState) << "state " << c.state;
    }
}

// Init calls every object's Init in list order whatever its state, then sets a fixed OpenGL state.
// That state is checked capability by capability and parameter by parameter below.
TEST_F(EngineTest, InitSetsTheFixedStateAndInitialisesEveryObjectOldestFirst)
{
    txEngine engine;
    RecordingObject a("A", journal), b("B", journal);
    engine.AddObject(&a);
    engine.AddObject(&b);
    b.state = Idle; // Init ignores states
    engine.Init();

    EXPECT_EQ(journal, (std::vector<std::string> { "A.Init", "B.Init" }));
    EXPECT_EQ(engine.current, nullptr);

    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    // Reads a single integer OpenGL parameter. value starts at 0, so a query that writes nothing
    // reads as 0.
    auto integer = [](GLenum parameter) {
        GLint value = 0;
        glGetIntegerv(parameter, &value);
        return value;
    };
    EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_EQ(integer(GL_FRONT_FACE), GL_CCW);
    EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(integer(GL_COLOR_MATERIAL_FACE), GL_FRONT);
    EXPECT_EQ(integer(GL_COLOR_MATERIAL_PARAMETER), GL_AMBIENT_AND_DIFFUSE);
    EXPECT_EQ(readMaterial4(GL_FRONT, GL_SHININESS)[0], 128.0f);

    EXPECT_EQ(readFloat4(GL_FOG_COLOR), (std::array<float, 4> { 0.0f, 0.0f, 0.0f, 1.0f }));
    EXPECT_EQ(readFloat4(GL_FOG_DENSITY)[0], 0.07f);
    EXPECT_EQ(integer(GL_FOG_MODE), GL_EXP);
    EXPECT_EQ(readFloat4(GL_FOG_START)[0], 10.0f);
    EXPECT_EQ(readFloat4(GL_FOG_END)[0], 100.0f);
    EXPECT_EQ(integer(GL_FOG_HINT), GL_NICEST);
    EXPECT_EQ(readLight4(GL_LIGHT0, GL_POSITION), (std::array<float, 4> { -100.0f, 100.0f, 50.0f, 1.0f }));

    // Init adds two lines after the constructor's: the glewInit result, then its own Done line.
    // Every line is stamped with step 0.
    EXPECT_EQ(scratch.logText(),
        logHeaderLine + "+0000000000  - txEngine.Constructor :: Done\n" + "+0000000000  - glewInit() :: Ok\n"
            + "+0000000000  - txEngine.Init :: Done\n");
    EXPECT_TRUE(drainGlErrors().empty());
}

// With only the sentinel in the list, Init and Frame call no object, and the list and current are
// unchanged.
TEST_F(EngineTest, WithNoObjectsAPassCallsNothing)
{
    txEngine engine;
    engine.Init();
    engine.Frame();
    EXPECT_EQ(engine.current, nullptr);
    EXPECT_EQ(engine.first->next, nullptr);
}

// Builds the column-major matrix for a 45-degree vertical field of view, near 0.01 and far 1000. f
// is the cotangent of 22.5 degrees, about 2.414, so for aspect 640/480 the first entry is about
// 1.811. The tolerance is relative, plus 1e-7, so the zero entries are compared absolutely.
void expectPerspective(const Matrix4& m, double aspect)
{
    const double f = 1.0 / std::tan(45.0 / 2.0 * M_PI / 180.0);
    const double nearPlane = 0.01;
    const double farPlane = 1000.0;
    const Matrix4 expected {
        float(f / aspect), 0, 0, 0, //
        0, float(f), 0, 0, //
        0, 0, float((farPlane + nearPlane) / (nearPlane - farPlane)), -1, //
        0, 0, float(2 * farPlane * nearPlane / (nearPlane - farPlane)), 0,
    };
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(m[i], expected[i], 1e-5 * std::abs(expected[i]) + 1e-7) << i;
    }
}

TEST_F(EngineTest, ReshapeSetsViewportProjectionAndWorldSize)
{
    txEngine engine;
    // Moving the modelview off the identity first shows that Reshape loads the identity into it
    // and leaves GL_MODELVIEW as the current mode.
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(1.0f, 2.0f, 3.0f);
    engine.Reshape(640, 480);

    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ((std::array<GLint, 4> { viewport[0], viewport[1], viewport[2], viewport[3] }),
        (std::array<GLint, 4> { 0, 0, 640, 480 }));
    expectPerspective(readMatrix(GL_PROJECTION_MATRIX), 640.0 / 480.0);
    EXPECT_EQ(readMatrix(GL_MODELVIEW_MATRIX), (Matrix4 { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 }));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_EQ(engine.world->width, 640);
    EXPECT_EQ(engine.world->height, 480);
}

// A height of 0 still yields a finite projection with aspect 640, the result for a height of 1.
// The world records the height as 0, and no OpenGL error is raised.
TEST_F(EngineTest, ReshapeToZeroHeightKeepsAFiniteProjection)
{
    txEngine engine;
    engine.Reshape(640, 0);
    expectPerspective(readMatrix(GL_PROJECTION_MATRIX), 640.0);
    EXPECT_EQ(engine.world->height, 0);
    EXPECT_TRUE(drainGlErrors().empty());
}

// When the engine is destroyed, it reads the pending OpenGL error and logs it at step -1 under the
// head glError, with the gluErrorString text. That read also clears the error, so none is left to
// drain.
TEST_F(EngineTest, DestructorLogsThePendingOpenGLError)
{
    {
        txEngine engine;
        glEnable(GL_TEXTURE_GEN_MODE); // not a capability: GL_INVALID_ENUM stays pending
    }
    const std::string description = reinterpret_cast<const char*>(gluErrorString(GL_INVALID_ENUM));
    EXPECT_EQ(scratch.logText(),
        logHeaderLine + "+0000000000  - txEngine.Constructor :: Done\n" + "-0000000001  - glError :: " + description + "\n");
    EXPECT_TRUE(drainGlErrors().empty());
}

// Without a log directory the engine still calls Init and Frame on its objects, its log stays
// disabled, and no Log directory is created.
TEST(EngineWithoutLog, RunsNormallyWhenTheLogCannotBeCreated)
{
    ScratchDirectory scratch(false);
    std::vector<std::string> journal;
    RecordingObject a("A", journal);
    {
        txEngine engine;
        engine.AddObject(&a);
        engine.Init();
        engine.Frame();
        EXPECT_FALSE(engine.log->enabled);
    }
    EXPECT_EQ(journal, (std::vector<std::string> { "A.Init", "A.Frame" }));
    EXPECT_FALSE(std::filesystem::exists(scratch.root / "Log"));
    // This test is not in the fixture, so it resets the OpenGL state that its Init changed itself,
    // before later tests see it.
    resetGlState();
}

} // namespace
