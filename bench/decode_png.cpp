// PNG decoding of 2048x2048 8-bit RGB and RGBA files encoded in memory at start-up: our
// loader against stb_image and against libpng called directly into a buffer.
#include "DecodeBench.h"

#include "PngLoader.h"

#include <png.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int side = 2048;

// Smooth shapes with a little noise: compresses about as well as a rendered texture.
Bytes picture(int channels)
{
    Bytes pixels(static_cast<std::size_t>(side) * side * channels);
    unsigned noise = 777;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const double wave = std::sin(x * 0.013) * std::cos(y * 0.007) + std::sin((x - y) * 0.004);
            for (int c = 0; c < channels; ++c) {
                const double value = 128 + 70 * wave + 30 * std::cos(y * 0.003 * (c + 1)) + ((noise >> (8 * c)) & 7);
                pixels[(static_cast<std::size_t>(y) * side + x) * channels + c] = static_cast<unsigned char>(std::fmin(255, std::fmax(0, value)));
            }
        }
    }
    return pixels;
}

void appendToBytes(png_structp png, png_bytep data, png_size_t count)
{
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

Bytes encode(int channels)
{
    const Bytes pixels = picture(channels);
    Bytes file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &file, appendToBytes, nullptr);
    png_set_IHDR(png, info, side, side, 8, channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
        PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < side; ++y) {
        png_write_row(png, &pixels[static_cast<std::size_t>(y) * side * channels]);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

const Bytes& rgbFile()
{
    static const Bytes file = encode(3);
    return file;
}

const Bytes& rgbaFile()
{
    static const Bytes file = encode(4);
    return file;
}

struct MemoryReader {
    const unsigned char* next;
    std::size_t remaining;
};

void readFromMemory(png_structp png, png_bytep destination, png_size_t count)
{
    MemoryReader* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (reader->remaining < count) {
        png_error(png, "Read error");
    }
    std::memcpy(destination, reader->next, count);
    reader->next += count;
    reader->remaining -= count;
}

void libpng(benchmark::State& state, const Bytes& file)
{
    for (auto _ : state) {
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        MemoryReader reader { file.data(), file.size() };
        png_set_read_fn(png, &reader, readFromMemory);
        png_read_info(png, info);
        const std::size_t stride = png_get_rowbytes(png, info);
        const png_uint_32 height = png_get_image_height(png, info);
        unsigned char* pixels = static_cast<unsigned char*>(std::malloc(stride * height));
        std::vector<png_bytep> rows(height);
        for (png_uint_32 y = 0; y < height; ++y) {
            rows[y] = pixels + y * stride;
        }
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
}

[[maybe_unused]] const bool registered = [] {
    registerGlintvale<PngLoader>("PngRgb", rgbFile);
    registerStb("PngRgb", rgbFile, 3);
    registerDecoder("PngRgb", "libpng", rgbFile, libpng);
    registerGlintvale<PngLoader>("PngRgba", rgbaFile);
    registerStb("PngRgba", rgbaFile, 4);
    registerDecoder("PngRgba", "libpng", rgbaFile, libpng);
    return true;
}();

} // namespace
