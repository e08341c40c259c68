// TGA decoding of 2048x2048 files built in memory at start-up, 24-bit uncompressed and 32-bit
// run-length encoded: our loader against stb_image.
#include "FileData.h"
#include "Texture.h"
#include "TgaLoader.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_TGA
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace {

constexpr int side = 2048;

using Bytes = std::vector<unsigned char>;

Bytes header(int imageType, int depth)
{
    return {0, 0, static_cast<unsigned char>(imageType), 0, 0, 0, 0, 0, 0, 0, 0, 0, side & 0xFF, side >> 8,
        side & 0xFF, side >> 8, static_cast<unsigned char>(depth), 0};
}

// Blue, green, red(, alpha) of one pixel: smooth shapes, with noise in every fourth band of
// rows, so stored pixels hold both long runs and stretches without repeats.
void storePixel(Bytes& out, int x, int y, int bytesPerPixel, unsigned& noise)
{
    const double wave = std::sin(x * 0.011) * std::cos(y * 0.006) + std::sin((x - y) * 0.003);
    const bool noisy = (y / 64) % 4 == 3;
    for (int c = 0; c < bytesPerPixel; ++c) {
        noise = noise * 1664525u + 1013904223u;
        const int level = static_cast<int>(128 + 90 * wave + 20 * c);
        const int value = noisy ? (level + static_cast<int>(noise >> 28)) : (level & ~15);
        out.push_back(static_cast<unsigned char>(value < 0 ? 0 : value > 255 ? 255 : value));
    }
}

Bytes uncompressed24()
{
    Bytes file = header(2, 24);
    unsigned noise = 99;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            storePixel(file, x, y, 3, noise);
        }
    }
    return file;
}

// Run packets for repeats, raw packets for the rest, across row ends as writers do.
Bytes runLength32()
{
    Bytes pixels;
    unsigned noise = 99;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            storePixel(pixels, x, y, 4, noise);
        }
    }
    const auto same = [&pixels](std::size_t first, std::size_t second) {
        for (int c = 0; c < 4; ++c) {
            if (pixels[first * 4 + c] != pixels[second * 4 + c]) {
                return false;
            }
        }
        return true;
    };
    Bytes file = header(10, 32);
    const std::size_t count = static_cast<std::size_t>(side) * side;
    std::size_t i = 0;
    while (i < count) {
        std::size_t run = 1;
        while (i + run < count && run < 128 && same(i, i + run)) {
            ++run;
        }
        if (run > 1) {
            file.push_back(static_cast<unsigned char>(0x80 | (run - 1)));
            file.insert(file.end(), pixels.begin() + static_cast<long>(i * 4), pixels.begin() + static_cast<long>(i * 4 + 4));
            i += run;
            continue;
        }
        std::size_t raw = 1;
        while (i + raw < count && raw < 128 && (i + raw + 1 >= count || !same(i + raw, i + raw + 1))) {
            ++raw;
        }
        file.push_back(static_cast<unsigned char>(raw - 1));
        file.insert(file.end(), pixels.begin() + static_cast<long>(i * 4), pixels.begin() + static_cast<long>((i + raw) * 4));
        i += raw;
    }
    return file;
}

const Bytes& tga24File()
{
    static const Bytes file = uncompressed24();
    return file;
}

const Bytes& tgaRle32File()
{
    static const Bytes file = runLength32();
    return file;
}

void glintvale(benchmark::State& state, const Bytes& file)
{
    FileData data("bench.tga", file.data(), static_cast<int>(file.size()));
    TgaLoader loader;
    for (auto _ : state) {
        data.seek(0);
        Texture* texture = loader.load(&data);
        benchmark::DoNotOptimize(texture->pixels);
        delete texture;
    }
}

void stb(benchmark::State& state, const Bytes& file)
{
    for (auto _ : state) {
        int width = 0;
        int height = 0;
        int components = 0;
        unsigned char* pixels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &components, 0);
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
}

void Tga24Glintvale(benchmark::State& state) { glintvale(state, tga24File()); }
void Tga24Stb(benchmark::State& state) { stb(state, tga24File()); }
void TgaRle32Glintvale(benchmark::State& state) { glintvale(state, tgaRle32File()); }
void TgaRle32Stb(benchmark::State& state) { stb(state, tgaRle32File()); }

} // namespace

BENCHMARK(Tga24Glintvale)->Name("Tga24/glintvale")->Unit(benchmark::kMillisecond);
BENCHMARK(Tga24Stb)->Name("Tga24/stb")->Unit(benchmark::kMillisecond);
BENCHMARK(TgaRle32Glintvale)->Name("TgaRle32/glintvale")->Unit(benchmark::kMillisecond);
BENCHMARK(TgaRle32Stb)->Name("TgaRle32/stb")->Unit(benchmark::kMillisecond);
