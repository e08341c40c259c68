// What the PNG tests build their files from: colour types, noise samples of any depth, the
// 8-bit value our pictures keep of a sample, and chunks with their CRC.
#pragma once

#include "PngEncoder.h"
#include "TestBytes.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pngtest {

constexpr int greyType = 0;
constexpr int rgbType = 2;
constexpr int paletteType = 3;
constexpr int greyAlphaType = 4;
constexpr int rgbaType = 6;

inline int samplesPerPixel(int colorType)
{
    return colorType == rgbType ? 3 : colorType == greyAlphaType ? 2 : colorType == rgbaType ? 4 : 1;
}

// Noise of the file's depth (palette indices within the palette), from seed.
inline std::vector<unsigned> noiseSamples(const imagefiles::PngOptions& options, unsigned seed)
{
    const std::size_t count =
        static_cast<std::size_t>(options.width) * options.height * samplesPerPixel(options.colorType);
    const unsigned limit = options.colorType == paletteType ? static_cast<unsigned>(options.palette.size() / 3)
                                                            : 1u << options.bitDepth;
    const imagefiles::Bytes noise = noiseBytes(count * 2, seed);
    std::vector<unsigned> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = (static_cast<unsigned>(noise[2 * i]) << 8 | noise[2 * i + 1]) % limit;
    }
    return samples;
}

// A sample as our pictures keep it: low depths scaled up to 0..255, 16-bit samples reduced to
// their high byte.
inline unsigned char toEightBits(unsigned sample, int bitDepth)
{
    if (bitDepth == 16) {
        return static_cast<unsigned char>(sample >> 8);
    }
    return static_cast<unsigned char>(sample * 255 / ((1u << bitDepth) - 1));
}

inline void appendU32(imagefiles::Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<unsigned char>(value >> shift));
    }
}

// A whole chunk: length, type, data and the CRC of type and data.
inline imagefiles::Bytes chunk(const char* type, const imagefiles::Bytes& data)
{
    imagefiles::Bytes out;
    out.reserve(data.size() + 12);
    appendU32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    appendU32(out, static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), out.data() + 4, static_cast<uInt>(data.size() + 4))));
    return out;
}

} // namespace pngtest
