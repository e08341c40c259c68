// TGA decoding of 2048x2048 files built in memory at start-up, 24-bit uncompressed and 32-bit
// run-length encoded: our loader against stb_image.
#include "DecodeBench.h"

#include "TgaFile.h"
#include "TgaLoader.h"

#include <cmath>

using namespace glintvale;
using namespace imagefiles;

namespace {

constexpr int side = 2048;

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

// Every pixel of the picture, bottom row first as stored.
Bytes storedPixels(int bytesPerPixel)
{
    Bytes pixels;
    unsigned noise = 99;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            storePixel(pixels, x, y, bytesPerPixel, noise);
        }
    }
    return pixels;
}

Bytes uncompressed24()
{
    return tgaFile(TgaFields {tgaTrueColour, 24, side, side}, storedPixels(3));
}

// Run packets for repeats, raw packets for the rest, across row ends as writers do.
Bytes runLength32()
{
    const Bytes pixels = storedPixels(4);
    const auto same = [&pixels](std::size_t first, std::size_t second) {
        for (int c = 0; c < 4; ++c) {
            if (pixels[first * 4 + c] != pixels[second * 4 + c]) {
                return false;
            }
        }
        return true;
    };
    Bytes packets;
    const std::size_t count = static_cast<std::size_t>(side) * side;
    std::size_t i = 0;
    while (i < count) {
        std::size_t run = 1;
        while (i + run < count && run < 128 && same(i, i + run)) {
            ++run;
        }
        if (run > 1) {
            packets.push_back(static_cast<unsigned char>(0x80 | (run - 1)));
            packets.insert(packets.end(), pixels.begin() + static_cast<long>(i * 4), pixels.begin() + static_cast<long>(i * 4 + 4));
            i += run;
            continue;
        }
        std::size_t raw = 1;
        while (i + raw < count && raw < 128 && (i + raw + 1 >= count || !same(i + raw, i + raw + 1))) {
            ++raw;
        }
        packets.push_back(static_cast<unsigned char>(raw - 1));
        packets.insert(packets.end(), pixels.begin() + static_cast<long>(i * 4), pixels.begin() + static_cast<long>((i + raw) * 4));
        i += raw;
    }
    return tgaFile(TgaFields {tgaTrueColour + tgaRunLength, 32, side, side}, packets);
}

[[maybe_unused]] const bool registered = [] {
    registerGlintvaleAndStb<TgaLoader>("Tga24", madeOnce<uncompressed24>, 0);
    registerGlintvaleAndStb<TgaLoader>("TgaRle32", madeOnce<runLength32>, 0);
    return true;
}();

} // namespace
