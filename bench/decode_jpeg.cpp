// JPEG decoding of 2048x2048 files encoded in memory at start-up (4:4:4 and 4:2:0): our
// loader against stb_image and against libjpeg-turbo called directly into a buffer.
#include "FileData.h"
#include "JpegLoader.h"
#include "Texture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace {

constexpr int side = 2048;

using Bytes = std::vector<unsigned char>;

// Smooth shapes with fine texture, so the entropy coding has realistic work.
Bytes photoLikeRgb()
{
    Bytes pixels(static_cast<std::size_t>(side) * side * 3);
    unsigned noise = 12345;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const double wave = std::sin(x * 0.011) * std::cos(y * 0.017) + std::sin((x + y) * 0.003);
            for (int c = 0; c < 3; ++c) {
                const double value = 128 + 60 * wave + 40 * std::sin(x * 0.002 * (c + 1)) + ((noise >> (8 * c)) & 15);
                pixels[(static_cast<std::size_t>(y) * side + x) * 3 + c] = static_cast<unsigned char>(std::fmin(255, std::fmax(0, value)));
            }
        }
    }
    return pixels;
}

Bytes encode(bool subsampled)
{
    static const Bytes pixels = photoLikeRgb();
    jpeg_compress_struct compressor;
    jpeg_error_mgr errors;
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&compressor, &buffer, &size);
    compressor.image_width = side;
    compressor.image_height = side;
    compressor.input_components = 3;
    compressor.in_color_space = JCS_RGB;
    jpeg_set_defaults(&compressor);
    jpeg_set_quality(&compressor, 90, TRUE);
    if (!subsampled) {
        compressor.comp_info[0].h_samp_factor = 1;
        compressor.comp_info[0].v_samp_factor = 1;
    }
    jpeg_start_compress(&compressor, TRUE);
    while (compressor.next_scanline < compressor.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(&pixels[static_cast<std::size_t>(compressor.next_scanline) * side * 3]);
        jpeg_write_scanlines(&compressor, &row, 1);
    }
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);
    Bytes file(buffer, buffer + size);
    std::free(buffer);
    return file;
}

const Bytes& file444()
{
    static const Bytes file = encode(false);
    return file;
}

const Bytes& file420()
{
    static const Bytes file = encode(true);
    return file;
}

void glintvale(benchmark::State& state, const Bytes& file)
{
    FileData data("bench.jpg", file.data(), static_cast<int>(file.size()));
    JpegLoader loader;
    for (auto _ : state) {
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
        unsigned char* pixels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &components, 3);
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
}

void libjpeg(benchmark::State& state, const Bytes& file)
{
    for (auto _ : state) {
        jpeg_decompress_struct decompressor;
        jpeg_error_mgr errors;
        decompressor.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&decompressor);
        jpeg_mem_src(&decompressor, file.data(), file.size());
        jpeg_read_header(&decompressor, TRUE);
        decompressor.out_color_space = JCS_RGB;
        jpeg_start_decompress(&decompressor);
        const std::size_t stride = static_cast<std::size_t>(decompressor.output_width) * 3;
        unsigned char* pixels = static_cast<unsigned char*>(std::malloc(stride * decompressor.output_height));
        while (decompressor.output_scanline < decompressor.output_height) {
            JSAMPROW row = pixels + decompressor.output_scanline * stride;
            jpeg_read_scanlines(&decompressor, &row, 1);
        }
        jpeg_finish_decompress(&decompressor);
        jpeg_destroy_decompress(&decompressor);
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
}

void Jpeg444Glintvale(benchmark::State& state) { glintvale(state, file444()); }
void Jpeg444Stb(benchmark::State& state) { stb(state, file444()); }
void Jpeg444Libjpeg(benchmark::State& state) { libjpeg(state, file444()); }
void Jpeg420Glintvale(benchmark::State& state) { glintvale(state, file420()); }
void Jpeg420Stb(benchmark::State& state) { stb(state, file420()); }
void Jpeg420Libjpeg(benchmark::State& state) { libjpeg(state, file420()); }

} // namespace

BENCHMARK(Jpeg444Glintvale)->Name("Jpeg444/glintvale")->Unit(benchmark::kMillisecond);
BENCHMARK(Jpeg444Stb)->Name("Jpeg444/stb")->Unit(benchmark::kMillisecond);
BENCHMARK(Jpeg444Libjpeg)->Name("Jpeg444/libjpeg")->Unit(benchmark::kMillisecond);
BENCHMARK(Jpeg420Glintvale)->Name("Jpeg420/glintvale")->Unit(benchmark::kMillisecond);
BENCHMARK(Jpeg420Stb)->Name("Jpeg420/stb")->Unit(benchmark::kMillisecond);
BENCHMARK(Jpeg420Libjpeg)->Name("Jpeg420/libjpeg")->Unit(benchmark::kMillisecond);
