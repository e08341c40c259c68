// How a stored field of n bits becomes an 8-bit channel. Every packed layout the library reads
// (BMP bit fields and 16-bit pixels, TGA 5-bit colour, DX10 DDS packed formats, KTX packed
// formats) widens to the nearest of the 256 steps, round(v * 255 / max), as a GPU reads UNORM
// data: the field's maximum gives 255, and no value is more than half a step off.
#pragma once

#include <cstdint>

namespace glintvale {

// field (0..maximum) to the nearest of 0..255; a channel without bits (maximum 0) reads 0.
// maximum is 2^n - 1, so no value lies exactly between two steps.
constexpr std::uint8_t widenToByte(std::uint64_t field, std::uint64_t maximum)
{
    return maximum == 0 ? 0 : static_cast<std::uint8_t>((field * 255 + maximum / 2) / maximum);
}

// The low `bits` bits of value, widened.
template <int bits>
constexpr std::uint8_t widenBits(std::uint32_t value)
{
    static_assert(bits >= 1 && bits <= 16, "fields of 1 to 16 bits");
    constexpr std::uint32_t maximum = (1u << bits) - 1;
    return widenToByte(value & maximum, maximum);
}

// The one exception: pixels described by the channel masks an old DDS header states keep the
// truncating rule, v * 255 / max rounded down, that readers of that header show (5-bit 4 is 32
// where the nearest step is 33).
constexpr std::uint8_t widenToByteTruncating(std::uint64_t field, std::uint64_t maximum)
{
    return maximum == 0 ? 0 : static_cast<std::uint8_t>(field * 255 / maximum);
}

} // namespace glintvale
