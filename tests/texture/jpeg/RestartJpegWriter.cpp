// write-restart-jpeg IN.ppm OUT.jpg INTERVAL [progressive]: encodes a binary PPM (P6) or PGM
// (P5) with a restart marker every INTERVAL MCUs, for the JPEG reference test.
#include "JpegEncoder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace imagefiles;

int main(int argc, char** argv)
{
    // Exactly three arguments or four are taken: input, output, interval and the optional word
    // progressive; a usage error exits with 2, while bad input or a failed encode exits with 1.
    if (argc < 4 || argc > 5) {
        std::fputs("usage: write-restart-jpeg IN.ppm OUT.jpg INTERVAL [progressive]\n", stderr);
        return 2;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    char magic[3] = {};
    int width = 0;
    int height = 0;
    int maximum = 0;
    // The format reads a magic of at most two characters and three numbers, and fgetc then
    // consumes the single whitespace byte after the maximum so that fread starts at the first
    // sample; only a maximum of 255, one byte a sample, is accepted.
    if (in == nullptr || std::fscanf(in, "%2s %d %d %d", magic, &width, &height, &maximum) != 4 || std::fgetc(in) == EOF
        || (std::strcmp(magic, "P5") != 0 && std::strcmp(magic, "P6") != 0) || maximum != 255) {
        std::fprintf(stderr, "write-restart-jpeg: %s is not an 8-bit binary PGM or PPM\n", argv[1]);
        return 1;
    }
    // The magic is already known to be P5 or P6, so its second character alone gives gray (1) or
    // RGB (3).
    const int components = magic[1] == '5' ? 1 : 3;
    // For example, a 640x480 P6 gives 640 × 480 × 3 = 921600 bytes, read in one call.
    Bytes samples(static_cast<std::size_t>(width) * height * components);
    const bool complete = std::fread(samples.data(), 1, samples.size(), in) == samples.size();
    std::fclose(in);

    JpegOptions options {width, height, components};
    options.subsampled = true;
    options.progressive = argc == 5 && std::strcmp(argv[4], "progressive") == 0;
    options.restartInterval = std::atoi(argv[3]);
    options.quality = 85;
    // A file shorter than its header claims is reported with the same message as a failed encode
    // or write.
    if (!complete || !writeFile(argv[2], encodeJpeg(samples, options))) {
        std::fprintf(stderr, "write-restart-jpeg: cannot convert %s to %s\n", argv[1], argv[2]);
        return 1;
    }
    return 0;
}
