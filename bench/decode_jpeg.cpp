// JPEG decoding of 2048x2048 files encoded in memory at start-up (4:4:4 and 4:2:0): our
// loader against stb_image and against libjpeg-turbo called directly into a buffer.
#include "DecodeBench.h"

#include "JpegDecoder.h"
#include "JpegEncoder.h"
#include "JpegLoader.h"

#include <cmath>

using namespace glintvale;
using namespace imagefiles;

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
    return encodeJpeg(pixels, JpegOptions {side, side, 3, subsampled});
}

Bytes jpeg444()
{
    return encode(false);
}

Bytes jpeg420()
{
    return encode(true);
}

void libjpeg(benchmark::State& state, const Bytes& file)
{
    for (auto _ : state) {
        const JpegSamples picture = decodeJpeg(file);
        benchmark::DoNotOptimize(picture.samples.get());
    }
}

[[maybe_unused]] const bool registered = [] {
    registerGlintvaleStbAndLibrary<JpegLoader>("Jpeg444", madeOnce<jpeg444>, 3, "libjpeg", libjpeg);
    registerGlintvaleStbAndLibrary<JpegLoader>("Jpeg420", madeOnce<jpeg420>, 3, "libjpeg", libjpeg);
    return true;
}();

} // namespace
