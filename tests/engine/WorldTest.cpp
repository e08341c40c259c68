/*
 * Tests for txWorld: the constructor's default size, time, cameras, fog colour and single light;
 * GetSetting's search of a settings text; linking collision shapes after the list's head node; and
 * SetupLights handing light 0 to OpenGL. Every world here is built with a null log.
 */
#include "GlState.h"
#include "txcSimple.h"
#include "txWorld.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

namespace {

// Compares all nine floats of a camera exactly: its position, up and direction, in that order.
void expectCamera(const txCamera& camera, txVector position, txVector up, txVector direction)
{
    for (auto [actual, expected] : { std::pair { camera.position, position }, std::pair { camera.up, up },
             std::pair { camera.direction, direction } }) {
        EXPECT_EQ(actual.x, expected.x);
        EXPECT_EQ(actual.y, expected.y);
        EXPECT_EQ(actual.z, expected.z);
    }
}

// The view camera starts equal to the target camera except for its height, 1.5 against 0.51. The
// collision list starts as one head node with no neighbours, which is also the tail and the
// cursor.
TEST(World, StartsWithTheDefaults)
{
    txWorld world(nullptr);
    EXPECT_EQ(world.width, 0);
    EXPECT_EQ(world.height, 0);
    EXPECT_EQ(world.worldTime, 0);
    expectCamera(world.targetCamera, { 15.0f, 0.51f, 0.0f }, { 0.0f, 1.0f, 0.0f }, { 0.0f, 0.0f, -1.0f });
    expectCamera(world.viewCamera, { 15.0f, 1.5f, 0.0f }, { 0.0f, 1.0f, 0.0f }, { 0.0f, 0.0f, -1.0f });
    EXPECT_EQ((std::array<float, 4> { world.fogColor[0], world.fogColor[1], world.fogColor[2], world.fogColor[3] }),
        (std::array<float, 4> { 0.0f, 0.0f, 0.0f, 1.0f }));

    ASSERT_EQ(world.lightCount, 1);
    EXPECT_EQ(world.lights[0].index, 0);

    EXPECT_NE(world.collisionHead, nullptr);
    EXPECT_EQ(world.collisionTail, world.collisionHead);
    EXPECT_EQ(world.collisionCursor, world.collisionHead);
    EXPECT_EQ(world.collisionHead->prev, nullptr);
    EXPECT_EQ(world.collisionHead->next, nullptr);
}

// The one-argument GetSetting returns settingNone for each of the four keys this program asks for.
TEST(World, EverySettingIsAbsentInThisProgram)
{
    for (const char* key : { "CAMERA", "WORLD_TIME", "FOG", "LIGHT0" }) {
        EXPECT_EQ(txWorld::GetSetting(key), settingNone) << key;
    }
}

// GetSetting finds the first occurrence of the key followed by a space and returns the characters
// up to the next ';'. For example, in "CAMERA 1 2 3;FOG 0 0 0 1;" the key FOG gives "0 0 0 1". A
// missing key, a missing ';' or a missing space after the key gives settingNone.
TEST(World, GetSettingFindsValuesInASettingsText)
{
    struct Case {
        const char* settings;
        const char* key;
        const char* value; // null: the "none" result
    };
    const Case cases[] = {
        { "CAMERA 1 2 3;FOG 0 0 0 1;", "FOG", "0 0 0 1" },
        { "CAMERA 1 2 3;FOG 0 0 0 1;", "CAMERA", "1 2 3" },
        { "XFOG 5;", "FOG", "5" }, // plain substring search: the key need not start an entry
        { "FOG ;", "FOG", "" },
        { "CAMERA 1 2 3;", "LIGHT0", nullptr },
        { "FOG 0 0 0 1", "FOG", nullptr }, // not ending with ';'
        { "none;", "none", nullptr }, // no space after the key
        { "", "FOG", nullptr },
    };
    for (const Case& c : cases) {
        const char* value = txWorld::GetSetting(c.key, c.settings);
        if (c.value == nullptr) {
            EXPECT_EQ(value, settingNone) << c.settings << " / " << c.key;
            continue;
        }
        ASSERT_NE(value, settingNone) << c.settings << " / " << c.key;
        EXPECT_EQ(std::string(value), c.value);
        // A found value belongs to the caller and is released with free. settingNone is never
        // freed, so those cases continue before reaching this line.
        std::free(const_cast<char*>(value));
    }
}

// Appending links each shape after the current tail and moves the tail, but leaves the cursor on
// the head node.
TEST(World, AppendingLinksShapesAtTheTail)
{
    txWorld world(nullptr);
    txcSimple a;
    txcSimple b;
    world.AppendCollisionShape(&a);
    world.AppendCollisionShape(&b);

    txcSimple* head = world.collisionHead;
    EXPECT_EQ(head->next, &a);
    EXPECT_EQ(a.prev, head);
    EXPECT_EQ(a.next, &b);
    EXPECT_EQ(b.prev, &a);
    EXPECT_EQ(b.next, nullptr);
    EXPECT_EQ(world.collisionTail, &b);
    EXPECT_EQ(world.collisionCursor, head);
}

// A plain TEST, not in a fixture, so it resets OpenGL state itself. It checks light 0's ambient,
// diffuse, specular and position, the zero model ambient, and that light 0 is enabled.
TEST(World, SetupLightsHandsTheDefaultLightToOpenGL)
{
    resetGlState();
    txWorld world(nullptr);
    world.SetupLights();

    using Values = std::array<float, 4>;
    EXPECT_EQ(readFloat4(GL_LIGHT_MODEL_AMBIENT), (Values { 0.0f, 0.0f, 0.0f, 0.0f }));
    EXPECT_EQ(readLight4(GL_LIGHT0, GL_AMBIENT), (Values { 0.25f, 0.25f, 0.25f, 1.0f }));
    EXPECT_EQ(readLight4(GL_LIGHT0, GL_DIFFUSE), (Values { 1.0f, 1.0f, 1.0f, 1.0f }));
    EXPECT_EQ(readLight4(GL_LIGHT0, GL_SPECULAR), (Values { 1.0f, 1.0f, 1.0f, 1.0f }));
    // Set while the modelview is the identity, so the eye-space position is the one given.
    EXPECT_EQ(readLight4(GL_LIGHT0, GL_POSITION), (Values { -100.0f, 100.0f, 50.0f, 1.0f }));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(drainGlErrors().empty());
}

} // namespace
