// One decoded pixel as the loaders hand it on: red, green, blue, alpha, a byte each.
#pragma once

#include <cstdint>

namespace glintvale {

struct SourcePixel {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    std::uint8_t alpha;
};

static_assert(sizeof(SourcePixel) == 4, "a source pixel is 32 bits, red byte first");

} // namespace glintvale
