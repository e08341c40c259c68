// Creates an OpenGL 2D texture with repeat wrapping, a full mipmap chain and linear filtering.
#pragma once

#include "LoadFailure.h"

#include <GL/glew.h>

// Returns the new texture name, or 0 when the file cannot be loaded (lastLoadFailure() says why).
GLuint createTexture2D(const char* fileName);
