// PNG decoding of 2048x2048 8-bit RGB and RGBA files encoded in memory at start-up: our
// loader against stb_image and against libpng called directly into a buffer.
#include "DecodeBench.h"

#include "PngEncoder.h"
#include "PngLoader.h"
#include "LibpngReference.h"

#include <png.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr int side = 2048;

// Smooth shapes with a little noise: compresses about as well as a rendered texture.
std::vector<unsigned> picture(int channels)
{
    std::vector<unsigned> pixels(static_cast<std::size_t>(side) * side * channels);
    unsigned noise = 777;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const double wave = std::sin(x * 0.013) * std::cos(y * 0.007) + std::sin((x - y) * 0.004);
            for (int c = 0; c < channels; ++c) {
                const double value = 128 + 70 * wave + 30 * std::cos(y * 0.003 * (c + 1)) + ((noise >> (8 * c)) & 7);
                pixels[(static_cast<std::size_t>(y) * side + x) * channels + c] = static_cast<unsigned>(std::fmin(255, std::fmax(0, value)));
            }
        }
    }
    return pixels;
}

Bytes encode(int channels)
{
    PngOptions options;
    options.width = side;
    options.height = side;
    options.colorType = channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    return encodePng(picture(channels), options);
}

Bytes rgb()
{
    return encode(3);
}

Bytes rgba()
{
    return encode(4);
}

void libpng(benchmark::State& state, const Bytes& file)
{
    for (auto _ : state) {
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        PngMemorySource source { file.data(), file.size() };
        png_set_read_fn(png, &source, readPngFromMemory);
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
    registerGlintvaleStbAndLibrary<PngLoader>("PngRgb", madeOnce<rgb>, 3, "libpng", libpng);
    registerGlintvaleStbAndLibrary<PngLoader>("PngRgba", madeOnce<rgba>, 4, "libpng", libpng);
    return true;
}();

} // namespace
