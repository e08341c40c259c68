// BMP decoding of 2048x2048 files built in memory at start-up (24-bit, 8-bit and RLE8):
// our loader against stb_image, which reads no run-length bitmaps.
#include "DecodeBench.h"

#include "BmpLoader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int side = 2048;

void append(Bytes& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i) {
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

Bytes bitmap(int bitsPerPixel, int compression, const Bytes& palette, const Bytes& pixelData)
{
    Bytes file = {'B', 'M'};
    const auto offset = static_cast<std::uint32_t>(54 + palette.size());
    append(file, offset + static_cast<std::uint32_t>(pixelData.size()), 4);
    append(file, 0, 4);
    append(file, offset, 4);
    for (const std::uint32_t field : {40u, std::uint32_t{side}, std::uint32_t{side}}) {
        append(file, field, 4);
    }
    append(file, 1, 2);
    append(file, static_cast<std::uint32_t>(bitsPerPixel), 2);
    for (const std::uint32_t field : {static_cast<std::uint32_t>(compression), 0u, 2835u, 2835u, 0u, 0u}) {
        append(file, field, 4);
    }
    file.insert(file.end(), palette.begin(), palette.end());
    file.insert(file.end(), pixelData.begin(), pixelData.end());
    return file;
}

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

const Bytes& file24()
{
    static const Bytes file = [] {
        Bytes pixels;
        unsigned noise = 1;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                for (int channel = 2; channel >= 0; --channel) {
                    pixels.push_back(shade(x, y, channel, noise));
                }
            }
        }
        return bitmap(24, 0, {}, pixels);
    }();
    return file;
}

const Bytes& file8()
{
    static const Bytes file = [] {
        Bytes pixels;
        unsigned noise = 2;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                pixels.push_back(shade(x, y, 0, noise));
            }
        }
        return bitmap(8, 0, grey256Palette(), pixels);
    }();
    return file;
}

// Flat bands and shapes with a noisy strip in every row, so the stream holds long runs,
// short runs and absolute runs: what RLE8 is used for.
const Bytes& fileRle8()
{
    static const Bytes file = [] {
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
        return bitmap(8, 1, grey256Palette(), stream);
    }();
    return file;
}

[[maybe_unused]] const bool registered = [] {
    registerGlintvale<BmpLoader>("Bmp24", file24);
    registerStb("Bmp24", file24, 0);
    registerGlintvale<BmpLoader>("Bmp8", file8);
    registerStb("Bmp8", file8, 0);
    registerGlintvale<BmpLoader>("BmpRle8", fileRle8);
    registerStb("BmpRle8", fileRle8, 0);
    return true;
}();

} // namespace
