// Signed normalised values shown as bytes, the one way the library shows them: -1 is 0, 0 is
// 128 and 1 is 255, laid on linearly and rounded once to the nearest step. Signed RGTC blocks
// and the SNORM pixel formats both go through it.
#pragma once

#include <cstdint>

namespace glintvale {

// weightedSum / divisor, a value in -127..127 standing for -1..1, as a byte.
inline int signedToByte(int weightedSum, int divisor)
{
    return ((weightedSum + 127 * divisor) * 255 * 2 + 254 * divisor) / (508 * divisor);
}

// A stored signed byte: -128 and -127 both stand for -1.
inline unsigned char snorm8ToByte(std::uint8_t stored)
{
    const int value = static_cast<std::int8_t>(stored);
    return static_cast<unsigned char>(signedToByte(value < -127 ? -127 : value, 1));
}

// A stored signed 16-bit value: -32768 and -32767 both stand for -1.
inline unsigned char snorm16ToByte(std::uint16_t stored)
{
    const std::int64_t value = static_cast<std::int16_t>(stored);
    const std::int64_t steps = (value < -32767 ? -32767 : value) + 32767; // 0..65534
    return static_cast<unsigned char>((steps * 255 * 2 + 65534) / (2 * 65534));
}

// The byte of a channel a signed format does not store: the signed zero.
constexpr unsigned char signedZeroByte = 128;

} // namespace glintvale
