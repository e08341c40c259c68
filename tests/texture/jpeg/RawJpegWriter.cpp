// write-raw-jpeg WIDTH HEIGHT COMPONENTS IN.raw OUT.jpg [ycck] [no-adobe-marker] [arithmetic]
// [progressive]: encodes raw samples (1, 3 or 4 a pixel, top row first) with libjpeg, for the
// layouts Pillow cannot write (YCCK, CMYK without the Adobe marker, arithmetic coding).
#include "JpegEncoder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace imagefiles;

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fputs("usage: write-raw-jpeg WIDTH HEIGHT COMPONENTS IN.raw OUT.jpg [ycck] [no-adobe-marker] [arithmetic] "
                   "[progressive]\n",
            stderr);
        return 2;
    }
    JpegOptions options { std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]) };
    for (int i = 6; i < argc; ++i) {
        options.ycck = options.ycck || std::strcmp(argv[i], "ycck") == 0;
        options.adobeMarker = options.adobeMarker && std::strcmp(argv[i], "no-adobe-marker") != 0;
        options.arithmetic = options.arithmetic || std::strcmp(argv[i], "arithmetic") == 0;
        options.progressive = options.progressive || std::strcmp(argv[i], "progressive") == 0;
    }
    const bool validLayout = options.width > 0 && options.height > 0
        && (options.components == 1 || options.components == 3 || options.components == 4);
    Bytes samples(validLayout ? static_cast<std::size_t>(options.width) * options.height * options.components : 0);
    std::FILE* in = validLayout ? std::fopen(argv[4], "rb") : nullptr;
    const bool complete = in != nullptr && std::fread(samples.data(), 1, samples.size(), in) == samples.size();
    if (in != nullptr) {
        std::fclose(in);
    }
    if (!complete || !writeFile(argv[5], encodeJpeg(samples, options))) {
        std::fprintf(stderr, "write-raw-jpeg: cannot encode %s as %s\n", argv[4], argv[5]);
        return 1;
    }
    return 0;
}
