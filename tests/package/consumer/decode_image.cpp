// Decodes the files named on the command line without any graphics library: their headers,
// then every image, and the top-left texel of the first.
#include <glintvale/Image.h>
#include <glintvale/LoadFailure.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char** argv)
{
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        glintvale::ImageInfo info;
        const std::unique_ptr<glintvale::Image> image = glintvale::loadImage(argv[i]);
        if (!glintvale::readImageInfo(argv[i], info) || !image) {
            std::printf("%s: %s\n", argv[i], glintvale::lastLoadFailure());
            status = 1;
            continue;
        }
        const std::vector<std::uint8_t> rgba = image->rgba8();
        if (rgba.empty()) {
            std::printf("%s: %s\n", argv[i], glintvale::lastLoadFailure());
            status = 1;
            continue;
        }
        std::printf("%s: %dx%d %s, %d level%s, top left %u %u %u %u\n", argv[i], info.width, info.height,
            info.format.c_str(), info.levels, info.levels == 1 ? "" : "s", rgba[0], rgba[1], rgba[2], rgba[3]);
    }
    return status;
}
