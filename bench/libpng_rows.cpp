// libpng reading a PNG file row by row into a texture (the tests' libpng reference), as a
// program of its own, so that bench/hostile-files can measure its peak memory and time beside
// glintvale-texture's on the same file.
#include "LibpngReference.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.png\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::unique_ptr<glintvale::Texture> texture = decodeWithLibpng(bytes.data(), bytes.size());
    if (texture == nullptr) {
        std::printf("%s: refused by libpng\n", argv[1]);
        return 1;
    }
    std::printf("%s: %dx%d, %d components\n", argv[1], texture->width, texture->height, texture->components);
    return 0;
}
