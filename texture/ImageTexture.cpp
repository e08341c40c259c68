/*
 * Sends an Image to OpenGL as one texture object: create makes and binds a name, upload holds
 * tight client-memory unpacking for its whole run, sendLevels sends each stored level (or has GLU
 * or the context build the chain for a plain one-level picture), and setSampling finishes with
 * wrap and filter state. Each group of GL calls is followed by accepted, which turns the first
 * pending GL error into the load's reason. The gathered, turned and scratch buffers belong to the
 * object, so later levels reuse what earlier ones allocated.
 */
#include "ImageTexture.h"

#include "PlainTexelFormat.h"
#include "TextureTarget.h"
#include "common/LoadRefusal.h"
#include "pixels/RowOrder.h"

#include <GL/glu.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace glintvale {

namespace {

// Rows read tight and from client memory while it lives, whatever the caller set; the
// caller's unpack state comes back after.
class TightUnpacking {
public:
    TightUnpacking()
    {
        // The push saves every unpack setting changed below, and the destructor's pop restores
        // them.
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
        glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // These two settings exist only where 3D textures do; setting them elsewhere would raise
        // an error that a later accepted would report as a refusal.
        if (GLEW_VERSION_1_2 || GLEW_EXT_texture3D) {
            glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, 0);
            glPixelStorei(GL_UNPACK_SKIP_IMAGES, 0);
        }
        if (GLEW_VERSION_2_1 || GLEW_ARB_pixel_buffer_object) {
            // A bound unpack buffer would make every texel pointer an offset into it; the binding
            // is not among the client pixel-store state that was pushed, so it is saved here and
            // rebound by the destructor.
            glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer);
            if (unpackBuffer != 0) {
                glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
            }
        }
    }

    ~TightUnpacking()
    {
        if (unpackBuffer != 0) {
            glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(unpackBuffer));
        }
        glPopClientAttrib();
    }

    TightUnpacking(const TightUnpacking&) = delete;
    TightUnpacking& operator=(const TightUnpacking&) = delete;

private:
    GLint unpackBuffer = 0;
};

const char* errorText(GLenum error)
{
    const GLubyte* text = gluErrorString(error);
    // gluErrorString gives null for a code it does not know.
    return text != nullptr ? reinterpret_cast<const char*>(text) : "unknown error";
}

// Some drivers keep more than one error flag.
void clearGlErrors()
{
    // At most eight reads, so an error that never clears cannot hold the loop.
    for (int flag = 0; flag < 8 && glGetError() != GL_NO_ERROR; ++flag) {
    }
}

bool isLayered(GLenum target)
{
    // These targets take all images of a level in one glTexImage3D call, their count as the depth.
    return target == GL_TEXTURE_2D_ARRAY || target == GL_TEXTURE_CUBE_MAP_ARRAY || target == GL_TEXTURE_3D;
}

bool isCubeKind(GLenum target)
{
    return target == GL_TEXTURE_CUBE_MAP || target == GL_TEXTURE_CUBE_MAP_ARRAY;
}

} // namespace

ImageTexture::ImageTexture(const Image& image, GLenum target)
    : image(image)
    , shape(image.shape())
    , target(target)
    , layered(isLayered(target))
    , builtChain(shape.blockFormat == 0 && shape.levels == 1)
{
    if (shape.blockFormat != 0) {
        // Volume blocks are checked against what the context takes for 3D textures, which can
        // differ from 2D.
        blocks.emplace(shape.blockFormat, target == GL_TEXTURE_3D ? contextTakesVolumeBlocks : contextTakesBlocks);
    }
}

GLuint ImageTexture::create()
{
    // Errors from before are no refusal of this texture's levels.
    clearGlErrors();
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) {
        refuseLoad("OpenGL gave no texture name");
        return 0;
    }
    // Bound so the level and parameter calls that follow go to this name; it stays bound on
    // success.
    glBindTexture(target, name);
    if (!upload()) {
        // Deleting the name also drops any levels already sent.
        glDeleteTextures(1, &name);
        return 0;
    }
    return name;
}

bool ImageTexture::upload()
{
    const TightUnpacking unpacking;
    try {
        if (!sendLevels()) {
            return false;
        }
    } catch (...) {
        // Only the buffers a level is gathered, turned or decoded into can throw.
        refuseLoad("out of memory for the levels of a %dx%d %s", shape.width, shape.height, targetName(target));
        return false;
    }
    setSampling();
    // The sampling calls raise errors of their own after the last level check, so they are checked
    // separately.
    return accepted("the sampling state");
}

bool ImageTexture::sendLevels()
{
    const int fullChain = chainLevels(target, shape);
    // Levels past the full chain for the shape are never sent: a 256x256 file claiming 12 levels
    // sends at most the chain's count.
    const int levels = std::min(shape.levels, fullChain);
    if (builtChain && target == GL_TEXTURE_2D) {
        // The chain a 2D texture has always been given, scaled as GLU scales it.
        const GLenum format = plainTexelFormat(shape.channels);
        const GLint status = gluBuild2DMipmaps(
            GL_TEXTURE_2D, static_cast<GLint>(format), shape.width, shape.height, format, GL_UNSIGNED_BYTE, image.data());
        // GLU reports its own failures through the returned status; errors from the GL calls it
        // makes are caught by accepted.
        if (status != 0) {
            refuseLoad("the mipmaps of the 2D texture could not be built: %s", errorText(static_cast<GLenum>(status)));
            return false;
        }
        return accepted("level 0");
    }
    for (int level = 0; level < levels; ++level) {
        if (!sendLevel(level)) {
            return false;
        }
    }
    if (builtChain) {
        return buildChain();
    }
    if (levels < fullChain) {
        // Only the levels sent exist: sampling stops at the last of them, so the texture is
        // complete and no level the file lacks is shown.
        glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
        // A 256x256 file with 3 stored levels gets a maximum level of 2, so the mipmapped filter
        // never reaches the missing levels 3 to 8.
        glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);
    }
    return true;
}

bool ImageTexture::sendLevel(int level)
{
    // A volume sends its level's depth in slices, an array its layers times faces (2 cubes give
    // 12), and anything else one image per call, cube faces being sent one by one below.
    const int images = target == GL_TEXTURE_3D ? image.levelDepth(level) : layered ? shape.layers * shape.faces : 1;
    const std::size_t imageBytes = blocks ? blocks->sentBytes(image.levelWidth(level), image.levelHeight(level))
                                          : image.sliceBytes(level);
    // OpenGL takes sizes as int, so a level whose images together exceed INT_MAX bytes is refused
    // before any of them is sent.
    if (imageBytes * static_cast<std::size_t>(images) > static_cast<std::size_t>(INT_MAX)) {
        refuseLoad("level %d of the %s takes %zu bytes, more than one OpenGL call takes", level, targetName(target),
            imageBytes * static_cast<std::size_t>(images));
        return false;
    }
    if (target == GL_TEXTURE_2D || target == GL_TEXTURE_3D) {
        sendImages(target, level, images, image.data(level));
    } else if (target == GL_TEXTURE_CUBE_MAP) {
        for (int face = 0; face < shape.faces; ++face) {
            // The face targets are consecutive from POSITIVE_X, so faces are sent in the order +X,
            // -X, +Y, -Y, +Z, -Z, and the picture's face index must follow it.
            sendImages(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, level, 1, image.data(level, 0, face));
        }
    } else {
        // Each layer keeps its levels together, where OpenGL takes a level's layers together.
        const std::size_t bytes = image.levelBytes(level);
        // With 2 layers of 6 faces at 4096 bytes each, 49152 bytes; face f of layer l lands at
        // 4096 times (l times 6 plus f).
        gathered.resize(bytes * static_cast<std::size_t>(images));
        for (int layer = 0; layer < shape.layers; ++layer) {
            for (int face = 0; face < shape.faces; ++face) {
                std::memcpy(gathered.data() + bytes * (layer * shape.faces + face), image.data(level, layer, face), bytes);
            }
        }
        sendImages(target, level, images, gathered.data());
    }
    // One check covers every image sent for the level.
    return accepted("level " + std::to_string(level));
}

void ImageTexture::sendImages(GLenum imageTarget, int level, int count, const unsigned char* images)
{
    const int width = image.levelWidth(level);
    const int height = image.levelHeight(level);
    if (blocks) {
        blocks->sendLevel(imageTarget, level, width, height, count, images, scratch);
        return;
    }
    const GLenum format = plainTexelFormat(shape.channels);
    // Plain cube faces may need their rows turned before sending; blocks returned above and are
    // never turned here.
    const unsigned char* texels = facesTopFirst(level, count, images);
    if (layered) {
        glTexImage3D(imageTarget, level, static_cast<GLint>(format), width, height, count, 0, format, GL_UNSIGNED_BYTE,
            texels);
    } else {
        glTexImage2D(imageTarget, level, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE, texels);
    }
}

const unsigned char* ImageTexture::facesTopFirst(int level, int count, const unsigned char* images)
{
    // Only cube kinds are turned: a 2D texture keeps the stored row order, and a cube picture
    // already stored top row first is sent as it is.
    if (!isCubeKind(target) || image.rowZeroIsTop()) {
        return images;
    }
    const int rows = image.levelHeight(level);
    const std::size_t faceBytes = image.sliceBytes(level);
    // Turned in a copy, so the picture keeps its stored order.
    turned.assign(images, images + faceBytes * static_cast<std::size_t>(count));
    for (int face = 0; face < count; ++face) {
        // Row bytes come from the face size: a 64x64 RGB face of 12288 bytes gives 192 bytes in
        // each of 64 rows.
        pixels::turnRowsOver(turned.data() + faceBytes * static_cast<std::size_t>(face),
            faceBytes / static_cast<std::size_t>(rows), rows);
    }
    return turned.data();
}

bool ImageTexture::buildChain()
{
    // A 2D texture whose chain is built never reaches here, having taken the GLU path; the
    // extension form is used only for cube maps and volumes, and arrays without the core call keep
    // level 0 alone.
    if (GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object) {
        glGenerateMipmap(target);
    } else if (GLEW_EXT_framebuffer_object && (target == GL_TEXTURE_CUBE_MAP || target == GL_TEXTURE_3D)) {
        glGenerateMipmapEXT(target);
    } else {
        // Level 0 alone makes the texture complete under the mipmapped filter.
        glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, 0);
    }
    return accepted("the mipmaps built from level 0");
}

void ImageTexture::setSampling() const
{
    // Repeating would blend a cube face's edge with its opposite edge instead of the next
    // face's, and a layer's or slice's with the far side of the picture.
    const GLint wrap = target == GL_TEXTURE_2D ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
    if (target != GL_TEXTURE_2D) {
        glTexParameteri(target, GL_TEXTURE_WRAP_R, wrap);
    }
    // The mipmapped filter needs every level up to the maximum level, which sendLevels and
    // buildChain make sure exist.
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

bool ImageTexture::accepted(const std::string& what) const
{
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) {
        return true;
    }
    // Only the first error is reported; the rest are cleared so they are not blamed on the next
    // step.
    clearGlErrors();
    refuseLoad("OpenGL refused %s of the %s: %s", what.c_str(), targetName(target), errorText(error));
    return false;
}

} // namespace glintvale
