// A decoded image held as tightly packed bytes, row 0 being the bottom row OpenGL receives.
#pragma once

#include "SourcePixel.h"

#include <GL/glew.h>

class Texture {
public:
    // Allocates width x height x components zero-filled bytes; pixels stays null when the
    // size is outside what the library accepts or the allocation fails.
    Texture(int width, int height, int components);
    virtual ~Texture();

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Uploads to whatever texture object is bound to target. Always returns true.
    virtual bool upload(GLenum target, bool mipmaps);

    // Stores width source pixels as row `row`, keeping the bytes that components asks for.
    // Rows outside 0..height-1 are ignored.
    void putRow(int row, const SourcePixel* source);

    int width = 0;
    int height = 0;
    int components = 0;
    int format = -1;
    unsigned char* pixels = nullptr;
    int levels = 0;
    bool compressed = false;

protected:
    Texture() = default;
};
