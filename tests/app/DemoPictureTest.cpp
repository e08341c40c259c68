// Renders the demo scene from a fixed camera and compares the picture with a reference
// screenshot, so any change to what the scene draws shows up as a failed test.
#include "GlState.h"
#include "ScratchDirectory.h"
#include "txDemoScene.h"
#include "txEngine.h"
#include "txWorld.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int pictureWidth = 480;
constexpr int pictureHeight = 360;
// Every frame clears and redraws the whole picture, so only the last one is read back.
constexpr int framesDrawn = 3;
// Looking across the ground at the small sphere, with the sky behind it.
const txCamera fixedCamera { { 12.0f, 2.0f, 12.0f }, { 0.0f, 1.0f, 0.0f }, { -0.70710677f, 0.0f, -0.70710677f } };
// Mesa's software renderer may round a few pixels differently on other processors.
constexpr int channelTolerance = 8;
// A fraction of all pixels: 0.005 of 480 x 360 = 172800 lets up to 864 pixels differ beyond the
// channel tolerance.
constexpr double allowedOffPixels = 0.005;

// The reference is found from the source tree, whatever the working directory of the test.
const std::filesystem::path sourceDir = GLINTVALE_SOURCE_DIR;
const std::filesystem::path referencePath = sourceDir / "tests/app/reference/demo-frame.png";

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb; // top row first
};

// Reads any PNG as 8-bit RGB, top row first; false when the file cannot be opened or decoded.
bool readPng(const std::filesystem::path& path, Picture& picture)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return false;
    }
    // Set after the header is read, so libpng converts whatever the file holds to three bytes per
    // pixel, and PNG_IMAGE_SIZE then gives width x height x 3.
    image.format = PNG_FORMAT_RGB;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}

// Write failures are not checked; the file only serves for looking at the drawn picture.
void writePng(const std::filesystem::path& path, const Picture& picture)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    png_image_write_to_file(&image, path.c_str(), 0, picture.rgb.data(), 0, nullptr);
}

// An offscreen target of the picture's size, whatever the size of the test window.
class Framebuffer {
public:
    // Leaves its framebuffer bound, so the drawing and the glReadPixels that follow use it instead
    // of the window.
    Framebuffer(int width, int height)
    {
        glGenRenderbuffers(2, renderbuffers);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);

        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
    }

    // The default framebuffer is bound again before this one is deleted.
    ~Framebuffer()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(2, renderbuffers);
    }

    // Checks whichever framebuffer is bound, which is this one while the constructor's binding
    // stands.
    bool complete() const { return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }

private:
    GLuint framebuffer = 0;
    GLuint renderbuffers[2] = {};
};

// Both cameras get the same fixed view, so easing the drawn camera toward the steered one moves it
// by a third of zero.
Picture renderDemo()
{
    txDemoScene scene;
    scene.CreateEngine();
    scene.engine->world->targetCamera = fixedCamera;
    scene.engine->world->viewCamera = fixedCamera;
    scene.engine->Reshape(pictureWidth, pictureHeight);
    scene.engine->Init();
    for (int frame = 0; frame < framesDrawn; ++frame) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The push and pop keep the transforms a frame applies from piling up over the three
        // frames.
        glPushMatrix();
        scene.engine->Frame();
        glPopMatrix();
    }
    // Waits for the drawing to end before the pixels are read.
    glFinish();

    Picture picture { pictureWidth, pictureHeight, {} };
    std::vector<unsigned char> bottomUp(pictureWidth * pictureHeight * 3);
    // Rows come back with no padding; 480 x 3 = 1440 is already a multiple of 4, but other widths
    // would not be.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, pictureWidth, pictureHeight, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    const std::size_t rowBytes = pictureWidth * 3;
    // glReadPixels gives the bottom row first; copying rows from the last down to the first gives
    // the top-first order of Picture and PNG.
    for (int row = pictureHeight - 1; row >= 0; --row) {
        picture.rgb.insert(picture.rgb.end(), bottomUp.begin() + row * rowBytes, bottomUp.begin() + (row + 1) * rowBytes);
    }
    // Any OpenGL error raised while drawing or reading fails the test.
    EXPECT_TRUE(drainGlErrors().empty());
    delete scene.engine;
    return picture;
}

TEST(DemoPicture, MatchesTheReferenceScreenshot)
{
    ScratchDirectory scratch;
    // The objects load textures by relative paths such as ../Resources/Images/4.jpg, so the source
    // tree's Resources folder is linked into the scratch tree.
    std::filesystem::create_directory_symlink(sourceDir / "Resources", scratch.root / "Resources");
    resetGlState();
    Framebuffer framebuffer(pictureWidth, pictureHeight);
    ASSERT_TRUE(framebuffer.complete());

    const Picture actual = renderDemo();
    // Written before any comparison, so the picture is there to inspect when the reference is
    // missing or differs.
    const std::filesystem::path actualPath = std::filesystem::path(GLINTVALE_BINARY_DIR) / "demo-frame-actual.png";
    writePng(actualPath, actual);

    Picture reference;
    ASSERT_TRUE(readPng(referencePath, reference))
        << "no reference at " << referencePath << "; the picture drawn now is " << actualPath;
    ASSERT_EQ(reference.width, actual.width);
    ASSERT_EQ(reference.height, actual.height);

    // A pixel counts once, however many of its channels differ by more than 8; the break stops at
    // the first.
    std::size_t offPixels = 0;
    for (std::size_t pixel = 0; pixel < actual.rgb.size() / 3; ++pixel) {
        for (int channel = 0; channel < 3; ++channel) {
            // The unsigned bytes are promoted to int, so the difference can be negative and
            // std::abs gives its size.
            if (std::abs(actual.rgb[pixel * 3 + channel] - reference.rgb[pixel * 3 + channel]) > channelTolerance) {
                ++offPixels;
                break;
            }
        }
    }
    EXPECT_LE(double(offPixels) / (pictureWidth * pictureHeight), allowedOffPixels)
        << offPixels << " pixels differ; compare " << actualPath << " with " << referencePath;
}

} // namespace
