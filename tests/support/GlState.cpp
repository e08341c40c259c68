/*
 * Reads OpenGL state back into fixed arrays and vectors, drains pending errors and resets the
 * state tests touch. resetGlState is called before work that needs a known state, and
 * TextureObject uses it before creating and binding a texture that it deletes on destruction.
 */
#include "GlState.h"

Matrix4 readMatrix(GLenum which)
{
    // Zero-initialised, so every element is defined even if the query writes nothing.
    Matrix4 matrix {};
    glGetFloatv(which, matrix.data());
    return matrix;
}

std::array<float, 4> readFloat4(GLenum parameter)
{
    std::array<float, 4> values {};
    glGetFloatv(parameter, values.data());
    return values;
}

std::array<float, 4> readLight4(GLenum light, GLenum parameter)
{
    std::array<float, 4> values {};
    glGetLightfv(light, parameter, values.data());
    return values;
}

std::array<float, 4> readMaterial4(GLenum face, GLenum parameter)
{
    std::array<float, 4> values {};
    glGetMaterialfv(face, parameter, values.data());
    return values;
}

GLint readInteger(GLenum parameter)
{
    // Starts at -1 so a query that writes nothing is told apart from a real 0.
    GLint value = -1;
    glGetIntegerv(parameter, &value);
    return value;
}

GLint readTextureParameter(GLenum parameter, GLenum target)
{
    GLint value = -1;
    glGetTexParameteriv(target, parameter, &value);
    return value;
}

GLint readTextureLevelParameter(GLint level, GLenum parameter, GLenum target)
{
    GLint value = -1;
    glGetTexLevelParameteriv(target, level, parameter, &value);
    return value;
}

std::vector<unsigned char> readTextureLevel(GLint level)
{
    // Width times height times 4 bytes, multiplied in size_t.
    std::vector<unsigned char> rgba(static_cast<std::size_t>(readTextureLevelParameter(level, GL_TEXTURE_WIDTH))
        * static_cast<std::size_t>(readTextureLevelParameter(level, GL_TEXTURE_HEIGHT)) * 4);
    // Pack alignment 1 keeps rows tight, matching the width * 4 row size the buffer was sized for.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

std::vector<unsigned char> readCompressedTextureLevel(GLint level)
{
    std::vector<unsigned char> blocks(
        static_cast<std::size_t>(readTextureLevelParameter(level, GL_TEXTURE_COMPRESSED_IMAGE_SIZE)));
    // The buffer was sized from the level's compressed image size, as the driver reports it.
    glGetCompressedTexImage(GL_TEXTURE_2D, level, blocks.data());
    return blocks;
}

std::vector<GLenum> drainGlErrors()
{
    std::vector<GLenum> errors;
    // glGetError returns one flag per call, so it is called until it gives GL_NO_ERROR.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        errors.push_back(error);
    }
    return errors;
}

void resetGlState()
{
    // Errors left by earlier work are discarded so a test's later drain sees only its own.
    drainGlErrors();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (GLenum capability : {GL_DEPTH_TEST, GL_LIGHTING, GL_LIGHT0, GL_COLOR_MATERIAL, GL_FOG, GL_BLEND,
             GL_CULL_FACE, GL_TEXTURE_2D, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T}) {
        glDisable(capability);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindTexture(GL_TEXTURE_2D, 0);
    // 4 is OpenGL's initial unpack alignment.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

TextureObject::TextureObject()
{
    // The state is reset before the texture is generated and bound, so the new texture starts from
    // known state.
    resetGlState();
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

TextureObject::~TextureObject()
{
    // Deleting a bound texture also reverts the binding to 0.
    glDeleteTextures(1, &name);
}
