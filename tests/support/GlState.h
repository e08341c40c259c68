// Reading OpenGL state back in tests.
#pragma once

#include <GL/glew.h>

#include <array>
#include <vector>

using Matrix4 = std::array<float, 16>;

Matrix4 readMatrix(GLenum which); // GL_MODELVIEW_MATRIX or GL_PROJECTION_MATRIX
std::array<float, 4> readFloat4(GLenum parameter);
std::array<float, 4> readLight4(GLenum light, GLenum parameter);
std::array<float, 4> readMaterial4(GLenum face, GLenum parameter);
GLint readInteger(GLenum parameter);

// Of the texture bound to `target`, and of one of its levels; -1 where OpenGL gives nothing.
GLint readTextureParameter(GLenum parameter, GLenum target = GL_TEXTURE_2D);
GLint readTextureLevelParameter(GLint level, GLenum parameter, GLenum target = GL_TEXTURE_2D);

// A level of the texture bound to GL_TEXTURE_2D as OpenGL gives it back: RGBA bytes with rows
// packed tight, and its compressed blocks as stored.
std::vector<unsigned char> readTextureLevel(GLint level);
std::vector<unsigned char> readCompressedTextureLevel(GLint level);

// Every pending error code, oldest first; leaves none pending.
std::vector<GLenum> drainGlErrors();

// Back to the state a fresh context starts with, as far as the tests touch it.
void resetGlState();

// A fresh context state and a new 2D texture bound for as long as the object lives, with
// byte-aligned pixel rows both ways.
class TextureObject {
public:
    TextureObject();
    ~TextureObject();
    TextureObject(const TextureObject&) = delete;
    TextureObject& operator=(const TextureObject&) = delete;

private:
    GLuint name = 0;
};
