// write-restart-jpeg IN.ppm OUT.jpg INTERVAL [progressive]: encodes a binary PPM (P6) or PGM
// (P5) with a restart marker every INTERVAL MCUs, for the JPEG reference test.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

int main(int argc, char** argv)
{
    // Needs the input, the output and the interval; a fifth argument may ask for progressive.
    if (argc < 4 || argc > 5) {
        std::fputs("usage: write-restart-jpeg IN.ppm OUT.jpg INTERVAL [progressive]\n", stderr);
        return 2;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    char magic[3] = {};
    int width = 0;
    int height = 0;
    int maximum = 0;
    // %2s reads the magic, and fgetc consumes the single whitespace byte after the maximum, so
    // that fread starts at the samples; only a maximum of 255 is accepted.
    if (in == nullptr || std::fscanf(in, "%2s %d %d %d", magic, &width, &height, &maximum) != 4 || std::fgetc(in) == EOF
        || (std::strcmp(magic, "P5") != 0 && std::strcmp(magic, "P6") != 0) || maximum != 255) {
        std::fprintf(stderr, "write-restart-jpeg: %s is not an 8-bit binary PGM or PPM\n", argv[1]);
        return 1;
    }
    const int components = magic[1] == '5' ? 1 : 3;
    std::vector<unsigned char> samples(static_cast<std::size_t>(width) * height * components);
    // A short sample section leaves complete false, so no output file is created.
    const bool complete = std::fread(samples.data(), 1, samples.size(), in) == samples.size();
    std::fclose(in);
    std::FILE* out = complete ? std::fopen(argv[2], "wb") : nullptr;
    if (out == nullptr) {
        std::fprintf(stderr, "write-restart-jpeg: cannot convert %s to %s\n", argv[1], argv[2]);
        return 1;
    }

    jpeg_compress_struct compressor;
    jpeg_error_mgr errors;
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);
    jpeg_stdio_dest(&compressor, out);
    compressor.image_width = width;
    compressor.image_height = height;
    compressor.input_components = components;
    compressor.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Defaults come after the colour space, which they depend on; quality 85 with TRUE forces
    // baseline-compatible tables.
    jpeg_set_defaults(&compressor);
    jpeg_set_quality(&compressor, 85, TRUE);
    // Set after jpeg_set_defaults, which resets the interval; an argument that is not a number
    // gives 0, meaning no restart markers.
    compressor.restart_interval = static_cast<unsigned>(std::atoi(argv[3]));
    if (argc == 5 && std::strcmp(argv[4], "progressive") == 0) {
        jpeg_simple_progression(&compressor);
    }
    jpeg_start_compress(&compressor, TRUE);
    while (compressor.next_scanline < compressor.image_height) {
        // Writes one row per call, starting at the row's offset of next_scanline * width *
        // components samples.
        JSAMPROW row = &samples[static_cast<std::size_t>(compressor.next_scanline) * width * components];
        jpeg_write_scanlines(&compressor, &row, 1);
    }
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);
    // The exit status also reports a failure of the final fclose, which flushes the output.
    return std::fclose(out) == 0 ? 0 : 1;
}
