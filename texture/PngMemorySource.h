// libpng reading a file held in memory: png_set_read_fn(png, &source, readPngFromMemory).
// Asking for more than is left is libpng's "Read error", as at the end of a real file.
#pragma once

#include <png.h>

#include <cstddef>

struct PngMemorySource {
    const unsigned char* next;
    std::size_t remaining;
};

void readPngFromMemory(png_structp png, png_bytep destination, png_size_t count);
