// PNG decoding of 2048x2048 files encoded in memory at start-up with libpng's defaults (zlib
// level 6 and adaptive filters, as Pillow writes them): photo-like RGB and RGBA, grey, an
// 8-bit palette, 16-bit RGB and Adam7-interlaced RGB. Our loader against stb_image, libpng's
// simplified reader, a libpng-based loader built as ours is ("libpng-path", the tests' reference) and libdeflate
// inflating the image data alone ("inflate"), the floor under any PNG decoder.
#include "DecodeBench.h"

#include "LibpngReference.h"
#include "PngEncoder.h"
#include "PngLoader.h"

#include <libdeflate.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace glintvale;
using namespace imagefiles;

namespace {

constexpr int side = 2048;

// Deterministic noise in 0..1 for lattice point (x, y) of layer `layer`.
double lattice(int x, int y, int layer)
{
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u + layer * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

// Smoothly interpolated lattice noise with cells of `cell` pixels.
double valueNoise(int x, int y, int cell, int layer)
{
    const int cx = x / cell;
    const int cy = y / cell;
    const double fx = (x % cell) / static_cast<double>(cell);
    const double fy = (y % cell) / static_cast<double>(cell);
    const double sx = fx * fx * (3 - 2 * fx);
    const double sy = fy * fy * (3 - 2 * fy);
    const double top = lattice(cx, cy, layer) * (1 - sx) + lattice(cx + 1, cy, layer) * sx;
    const double bottom = lattice(cx, cy + 1, layer) * (1 - sx) + lattice(cx + 1, cy + 1, layer) * sx;
    return top * (1 - sy) + bottom * sy;
}

// A photograph's make-up: broad light, shapes with edges, surface texture at a few scales
// and a little sensor noise in every channel; values 0..1.
std::vector<double> photo(int channels)
{
    std::vector<double> values(static_cast<std::size_t>(side) * side * channels);
    unsigned noise = 777;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const double light = 0.45 + 0.25 * std::sin(x * 0.0021 + 0.4) * std::cos(y * 0.0017);
            const double shape = valueNoise(x, y, 256, 1) > 0.55 ? 0.12 : -0.05;
            const double texture = 0.18 * valueNoise(x, y, 32, 2) + 0.08 * valueNoise(x, y, 6, 3) + 0.015 * valueNoise(x, y, 2, 4);
            for (int c = 0; c < channels; ++c) {
                noise = noise * 1664525u + 1013904223u;
                const double grain = ((noise >> 24) / 255.0 - 0.5) * 0.009;
                const double tint = 0.08 * valueNoise(x, y, 128, 10 + c) + 0.03 * c;
                const double value = c == 3 ? 0.6 + 0.35 * std::sin(x * 0.003) * std::cos(y * 0.002) + grain
                                            : light + shape + texture + tint + grain - 0.1;
                values[(static_cast<std::size_t>(y) * side + x) * channels + c] = std::fmin(1.0, std::fmax(0.0, value));
            }
        }
    }
    return values;
}

std::vector<unsigned> scaled(const std::vector<double>& values, unsigned top)
{
    std::vector<unsigned> samples(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        samples[i] = static_cast<unsigned>(std::lround(values[i] * top));
    }
    return samples;
}

PngOptions options(int colorType, int bitDepth = 8, bool interlaced = false)
{
    PngOptions result;
    result.width = side;
    result.height = side;
    result.colorType = colorType;
    result.bitDepth = bitDepth;
    result.interlaced = interlaced;
    return result;
}

Bytes rgb()
{
    return encodePng(scaled(photo(3), 255), options(PNG_COLOR_TYPE_RGB));
}

Bytes rgba()
{
    return encodePng(scaled(photo(4), 255), options(PNG_COLOR_TYPE_RGB_ALPHA));
}

Bytes grey()
{
    return encodePng(scaled(photo(1), 255), options(PNG_COLOR_TYPE_GRAY));
}

Bytes rgb16()
{
    return encodePng(scaled(photo(3), 65535), options(PNG_COLOR_TYPE_RGB, 16));
}

Bytes adam7()
{
    return encodePng(scaled(photo(3), 255), options(PNG_COLOR_TYPE_RGB, 8, true));
}

// The photo reduced to 6 x 7 x 6 levels of red, green and blue, as a quantizer's palette.
Bytes palette()
{
    const std::vector<unsigned> samples = scaled(photo(3), 255);
    std::vector<unsigned> indices(samples.size() / 3);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const unsigned r = (samples[3 * i] * 5 + 127) / 255;
        const unsigned g = (samples[3 * i + 1] * 6 + 127) / 255;
        const unsigned b = (samples[3 * i + 2] * 5 + 127) / 255;
        indices[i] = (r * 7 + g) * 6 + b;
    }
    PngOptions paletted = options(PNG_COLOR_TYPE_PALETTE);
    for (unsigned r = 0; r < 6; ++r) {
        for (unsigned g = 0; g < 7; ++g) {
            for (unsigned b = 0; b < 6; ++b) {
                paletted.palette.push_back(static_cast<unsigned char>(r * 51));
                paletted.palette.push_back(static_cast<unsigned char>(g * 255 / 6));
                paletted.palette.push_back(static_cast<unsigned char>(b * 51));
            }
        }
    }
    return encodePng(indices, paletted);
}

// libpng's simplified reader into 8-bit samples of `format`.
Decode libpngSimplified(png_uint_32 format)
{
    return [format](benchmark::State& state, const Bytes& file) {
        for (auto _ : state) {
            png_image image {};
            image.version = PNG_IMAGE_VERSION;
            if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
                state.SkipWithError(image.message);
                break;
            }
            image.format = format;
            std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
            if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
                state.SkipWithError(image.message);
                break;
            }
            benchmark::DoNotOptimize(pixels.data());
        }
    };
}

void libpngPath(benchmark::State& state, const Bytes& file)
{
    for (auto _ : state) {
        std::unique_ptr<Texture> texture = decodeWithLibpng(file.data(), file.size());
        if (texture == nullptr) {
            state.SkipWithError("the libpng path refused the file");
            break;
        }
        benchmark::DoNotOptimize(texture->pixels);
    }
}

std::uint32_t bigEndian(const unsigned char* bytes)
{
    return std::uint32_t { bytes[0] } << 24 | std::uint32_t { bytes[1] } << 16 | std::uint32_t { bytes[2] } << 8 | bytes[3];
}

// The image data alone, joined from its IDAT chunks once before timing, through libdeflate's
// zlib decompression into a buffer of the inflated size.
void inflateOnly(benchmark::State& state, const Bytes& file)
{
    Bytes stream;
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::size_t length = bigEndian(&file[at]);
        if (std::memcmp(&file[at + 4], "IDAT", 4) == 0) {
            stream.insert(stream.end(), file.begin() + static_cast<long>(at + 8), file.begin() + static_cast<long>(at + 8 + length));
        }
        at += length + 12;
    }
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    std::size_t inflated = std::size_t { 64 } << 20;
    std::vector<unsigned char> out(inflated);
    libdeflate_zlib_decompress(decompressor, stream.data(), stream.size(), out.data(), out.size(), &inflated);
    out.resize(inflated);
    for (auto _ : state) {
        if (libdeflate_zlib_decompress(decompressor, stream.data(), stream.size(), out.data(), out.size(), nullptr)
            != LIBDEFLATE_SUCCESS) {
            state.SkipWithError("libdeflate refused the image data");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["image_data_MB"] = static_cast<double>(stream.size()) / 1e6;
    libdeflate_free_decompressor(decompressor);
}

void registerCase(const char* name, MakeFile file, int components, png_uint_32 format)
{
    registerGlintvaleStbAndLibrary<PngLoader>(name, file, components, "libpng", libpngSimplified(format));
    registerDecoder(name, "libpng-path", file, libpngPath);
    registerDecoder(name, "inflate", file, inflateOnly);
}

[[maybe_unused]] const bool registered = [] {
    registerCase("PngRgb", madeOnce<rgb>, 3, PNG_FORMAT_RGB);
    registerCase("PngRgba", madeOnce<rgba>, 4, PNG_FORMAT_RGBA);
    registerCase("PngGrey", madeOnce<grey>, 1, PNG_FORMAT_GRAY);
    registerCase("PngPalette", madeOnce<palette>, 3, PNG_FORMAT_RGB);
    registerCase("PngRgb16", madeOnce<rgb16>, 3, PNG_FORMAT_RGB);
    registerCase("PngAdam7", madeOnce<adam7>, 3, PNG_FORMAT_RGB);
    return true;
}();

} // namespace
