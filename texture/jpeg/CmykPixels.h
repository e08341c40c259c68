// CMYK samples as RGB, the way Pillow shows them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace glintvale {

// a x b / 255, rounded, in the integer steps Pillow takes, so that the results match its
// conversion exactly.
inline std::uint8_t scaleBy255(unsigned a, unsigned b)
{
    const unsigned product = a * b + 128;
    return static_cast<std::uint8_t>(((product >> 8) + product) >> 8);
}

// JPEG files store CMYK inverted (0 is full ink), as Adobe's applications write them; peers
// read every four-channel file that way, whether or not it carries the Adobe marker. Each
// channel is then (255 - ink) x (255 - black) / 255.
inline void invertedCmykToRgb(const std::uint8_t* cmyk, std::uint8_t* rgb, std::size_t width)
{
    for (std::size_t x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        const unsigned paper = cmyk[3];
        for (int c = 0; c < 3; ++c) {
            rgb[c] = static_cast<std::uint8_t>(paper - scaleBy255(255u - cmyk[c], paper));
        }
    }
}

} // namespace glintvale
