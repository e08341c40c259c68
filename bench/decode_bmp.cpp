// BMP decoding of 2048x2048 files built in memory at start-up (24-bit, 8-bit and RLE8):
// our loader against stb_image, which reads no run-length bitmaps.
#include "DecodeBench.h"

#include "BmpFile.h"
#include "BmpLoader.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

using namespace glintvale;
using namespace imagefiles;

namespace {

constexpr int side = 2048;

// A smooth picture with fine noise: what a photograph asks of an uncompressed decoder.
unsigned char shade(int x, int y, int channel, unsigned& noise)
{
    noise = noise * 1664525u + 1013904223u;
    const double wave = std::sin(x * 0.011) * std::cos(y * 0.017) + std::sin((x + y) * 0.003 * (channel + 1));
    return static_cast<unsigned char>(std::clamp(128 + 90 * wave + ((noise >> 20) & 15), 0.0, 255.0));
}

Bytes grey256Palette()
{
    Bytes palette;
    for (int i = 0; i < 256; ++i) {
        palette.insert(palette.end(), {static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
                                          static_cast<unsigned char>(i / 2), 0});
    }
    return palette;
}

// Every pixel's channels in the order given, rows in the order stored.
Bytes shadedPixels(std::initializer_list<int> channels, unsigned seed)
{
    Bytes pixels;
    unsigned noise = seed;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            for (int channel : channels) {
                pixels.push_back(shade(x, y, channel, noise));
            }
        }
    }
    return pixels;
}

Bytes bitmap24()
{
    return bmpFile(BmpHeaderFields {side, side, 24}, {}, shadedPixels({2, 1, 0}, 1)); // blue, green, red
}

Bytes bitmap8()
{
    return bmpFile(BmpHeaderFields {side, side, 8}, grey256Palette(), shadedPixels({0}, 2));
}

// Flat bands and shapes with a noisy strip in every row, so the stream holds long runs,
// short runs and absolute runs: what RLE8 is used for.
Bytes bitmapRle8()
{
    Bytes stream;
    unsigned noise = 3;
    for (int y = 0; y < side; ++y) {
        Bytes row;
        for (int x = 0; x < side; ++x) {
            const int band = (x / 97 + y / 61) % 7;
            const bool inCircle = (x - 1024) * (x - 1024) + (y - 1024) * (y - 1024) < 600 * 600;
            row.push_back(static_cast<unsigned char>(inCircle ? 200 + band : band * 30));
        }
        for (int x = (y * 13) % 1500; x < (y * 13) % 1500 + 300; ++x) {
            noise = noise * 1664525u + 1013904223u;
            row[static_cast<std::size_t>(x)] = static_cast<unsigned char>(noise >> 24);
        }
        for (int x = 0; x < side;) {
            const unsigned char value = row[static_cast<std::size_t>(x)];
            int run = 1;
            while (x + run < side && run < 255 && row[static_cast<std::size_t>(x + run)] == value) {
                ++run;
            }
            if (run >= 3 || side - x < 3) {
                stream.insert(stream.end(), {static_cast<unsigned char>(run), value});
                x += run;
                continue;
            }
            const int count = std::min({255, side - x, 40});
            stream.insert(stream.end(), {0, static_cast<unsigned char>(count)});
            stream.insert(stream.end(), row.begin() + x, row.begin() + x + count);
            if (count % 2 == 1) {
                stream.push_back(0);
            }
            x += count;
        }
        stream.insert(stream.end(), {0, 0});
    }
    stream.insert(stream.end(), {0, 1});
    return bmpFile(BmpHeaderFields {side, side, 8, bmpRle8}, grey256Palette(), stream);
}

[[maybe_unused]] const bool registered = [] {
    registerGlintvaleAndStb<BmpLoader>("Bmp24", madeOnce<bitmap24>, 0);
    registerGlintvaleAndStb<BmpLoader>("Bmp8", madeOnce<bitmap8>, 0);
    registerGlintvaleAndStb<BmpLoader>("BmpRle8", madeOnce<bitmapRle8>, 0);
    return true;
}();

} // namespace
