// JPEG decoding of 2048x2048 files encoded in memory at start-up (4:4:4 and 4:2:0): our
// loader against stb_image and against libjpeg-turbo called directly into a buffer.
#include "DecodeBench.h"

#include "JpegLoader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

constexpr int side = 2048;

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

[[maybe_unused]] const bool registered = [] {
    registerGlintvale<JpegLoader>("Jpeg444", file444);
    registerStb("Jpeg444", file444, 3);
    registerDecoder("Jpeg444", "libjpeg", file444, libjpeg);
    registerGlintvale<JpegLoader>("Jpeg420", file420);
    registerStb("Jpeg420", file420, 3);
    registerDecoder("Jpeg420", "libjpeg", file420, libjpeg);
    return true;
}();

} // namespace
