/*
 * Copies each libpng read out of a memory buffer and advances its cursor; a request past the end
 * is refused.
 */
#include "png/PngMemorySource.h"

#include "LoadFailure.h"

#include <cstring>

namespace glintvale {

void readPngFromMemory(png_structp png, png_bytep destination, png_size_t count)
{
    PngMemorySource* source = static_cast<PngMemorySource*>(png_get_io_ptr(png));
    if (source->remaining < count) {
        refuseLoad("the PNG data ends at byte %zu", source->consumed + source->remaining);
        // png_error does not return, so the copy below never reads past the buffer.
        png_error(png, lastLoadFailure());
    }
    std::memcpy(destination, source->next, count);
    source->next += count;
    source->remaining -= count;
    source->consumed += count;
}

} // namespace glintvale
