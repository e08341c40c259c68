// libpng reading a file held in memory: png_set_read_fn(png, &source, readPngFromMemory).
// Asking for more than is left raises a libpng error whose message, "the PNG data ends at
// byte N", is also the load's reason: an error handler that sees lastLoadFailure() as the
// message keeps it as it is.
#pragma once

#include <png.h>

#include <cstddef>

namespace glintvale {

struct PngMemorySource {
    const unsigned char* next;
    std::size_t remaining;
    std::size_t consumed = 0;
};

void readPngFromMemory(png_structp png, png_bytep destination, png_size_t count);

} // namespace glintvale
