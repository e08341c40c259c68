// The PNG loader as it was when libpng decoded the files: the reference that our own decoder
// must match pixel for pixel, and refuse exactly the files it refuses. libpng's messages are
// kept quiet; only the outcome counts.
#pragma once

#include "Texture.h"

#include <png.h>

#include <cstddef>
#include <memory>

// The texture libpng's path gives for the file, or null where it refuses it.
std::unique_ptr<glintvale::Texture> decodeWithLibpng(const unsigned char* bytes, std::size_t size);

// libpng reading a file held in memory: png_set_read_fn(png, &source, readPngFromMemory).
// Asking for more than is left raises a libpng error.
struct PngMemorySource {
    const unsigned char* next;
    std::size_t remaining;
};

void readPngFromMemory(png_structp png, png_bytep destination, png_size_t count);
