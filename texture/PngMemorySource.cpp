/*
 * Copies the bytes libpng asks for from the source's cursor and advances it, or raises libpng's
 * error when fewer remain.
 */
#include "PngMemorySource.h"

#include <cstring>

void readPngFromMemory(png_structp png, png_bytep destination, png_size_t count)
{
    PngMemorySource* source = static_cast<PngMemorySource*>(png_get_io_ptr(png));
    if (source->remaining < count) {
        png_error(png, "Read error");
    }
    std::memcpy(destination, source->next, count);
    source->next += count;
    source->remaining -= count;
}
