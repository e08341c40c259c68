#include "PngStream.h"

#include "Texture.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstddef>
#include <cstring>

using namespace glintvale;

namespace {

struct Destination {
    std::FILE* stream;
    std::string problem;
};

// Our own write function, so that a failed write is reported with errno as the write left it,
// not as libpng's "Write Error".
void writeBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* destination = static_cast<Destination*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, length, destination->stream) != length) {
        destination->problem = std::strerror(errno);
        png_error(png, "write failed");
    }
}

// The stream is flushed once, when the output file is committed.
void flushNothing(png_structp) { }

void recordError(png_structp png, png_const_charp message)
{
    auto* destination = static_cast<Destination*>(png_get_error_ptr(png));
    if (destination->problem.empty()) {
        destination->problem = message;
    }
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) { }

int colourTypeFor(int components)
{
    switch (components) {
    case 1: return PNG_COLOR_TYPE_GRAY;
    case 3: return PNG_COLOR_TYPE_RGB;
    default: return PNG_COLOR_TYPE_RGB_ALPHA;
    }
}

// Holds nothing that needs destroying: libpng may jump out of it.
void writeRows(png_structp png, png_infop info, const Texture& texture)
{
    png_set_IHDR(png, info, static_cast<png_uint_32>(texture.width), static_cast<png_uint_32>(texture.height), 8,
        colourTypeFor(texture.components), PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Our samples are the display's values, as the sRGB chunk says.
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    const std::size_t rowBytes = static_cast<std::size_t>(texture.width) * texture.components;
    for (int row = 0; row < texture.height; ++row) {
        const int stored = texture.rowZeroIsTop ? row : texture.height - 1 - row;
        png_write_row(png, texture.pixels + static_cast<std::size_t>(stored) * rowBytes);
    }
    png_write_end(png, nullptr);
}

// Only plain pointers here, none changed after setjmp: the jump skips C++ destructors.
void encode(const Texture& texture, Destination& destination)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &destination, recordError, ignoreWarning);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        destination.problem = "out of memory for the PNG encoder";
        return;
    }
    png_set_write_fn(png, &destination, writeBytes, flushNothing);
    if (setjmp(png_jmpbuf(png)) == 0) {
        writeRows(png, info, texture);
    }
    png_destroy_write_struct(&png, &info);
}

} // namespace

std::string writePngToStream(const Texture& texture, std::FILE* stream)
{
    Destination destination { stream, {} };
    encode(texture, destination);
    return destination.problem;
}
