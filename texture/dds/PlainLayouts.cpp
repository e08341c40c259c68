/*
 * Decodes rows of the plain DXGI pixel formats into 8-bit texture bytes and maps DXGI numbers to
 * those formats. Each decoder reads count stored pixels and writes count texels of 1, 3 or 4
 * bytes. Channels a format lacks come out as 0; integer fields are widened or reduced to a byte,
 * and small floats are decoded, then clamped and scaled. The constant PlainLayout records pair a
 * decoder with its stored pixel size and texel component count, and plainLayout returns a pointer
 * to one of them, which several numbers may share.
 */
#include "dds/PlainLayouts.h"

#include "common/ByteOrder.h"
#include "common/ChannelWidening.h"
#include "common/RedBlueSwap.h"

#include <cmath>
#include <cstring>

namespace glintvale {

namespace dds {

namespace {

// Maps 0..1 onto 0..255, rounding half up, so 0.5 gives 128. The test is written as "not greater
// than zero" so that NaN also yields 0; infinity yields 255.
unsigned char clampedFloat(float value)
{
    if (!(value > 0.0f)) { // negative and NaN
        return 0;
    }
    if (value >= 1.0f) {
        return 255;
    }
    return static_cast<unsigned char>(value * 255.0f + 0.5f);
}

// A float of 5 exponent bits (bias 15) and mantissaBits mantissa bits, with or without sign.
template <int mantissaBits>
float smallFloat(std::uint32_t bits, bool negative)
{
    // Exponent 0 is subnormal, giving mantissa x 2^(-14 - mantissaBits); exponent 31 means
    // infinity or NaN; otherwise the implied leading one is added. For a half float, 0x3C00 has
    // exponent 15 and mantissa 0, so the value is 1024 x 2^(15 - 15 - 10) = 1.
    const int exponent = static_cast<int>((bits >> mantissaBits) & 31);
    const std::uint32_t mantissa = bits & ((1u << mantissaBits) - 1);
    float value;
    if (exponent == 0) {
        value = std::ldexp(static_cast<float>(mantissa), -14 - mantissaBits);
    } else if (exponent == 31) {
        value = mantissa == 0 ? INFINITY : NAN;
    } else {
        value = std::ldexp(static_cast<float>(mantissa + (1u << mantissaBits)), exponent - 15 - mantissaBits);
    }
    return negative ? -value : value;
}

float halfFloat(std::uint16_t bits)
{
    // Bit 15 is the sign, and the other 15 bits hold the exponent and mantissa.
    return smallFloat<10>(bits & 0x7FFF, (bits & 0x8000) != 0);
}

void copyRgba8(const unsigned char* in, unsigned char* out, int count)
{
    std::memcpy(out, in, static_cast<std::size_t>(count) * 4);
}

void swapBgra8(const unsigned char* in, unsigned char* out, int count)
{
    swapRedAndBlue(in, out, count, 4);
}

void dropBgrx8(const unsigned char* in, unsigned char* out, int count)
{
    // Stored as blue, green, red and an unused byte; the fourth byte is skipped.
    for (int x = 0; x < count; ++x, in += 4, out += 3) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
    }
}

void redOnly8(const unsigned char* in, unsigned char* out, int count)
{
    // Green and blue come out 0, because the texture holds three components.
    for (int x = 0; x < count; ++x, out += 3) {
        out[0] = in[x];
        out[1] = 0;
        out[2] = 0;
    }
}

void copyAlpha8(const unsigned char* in, unsigned char* out, int count)
{
    std::memcpy(out, in, static_cast<std::size_t>(count));
}

void redGreen8(const unsigned char* in, unsigned char* out, int count)
{
    for (int x = 0; x < count; ++x, in += 2, out += 3) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = 0;
    }
}

// Red sits in the top 5 bits, green in the middle 6 and blue in the low 5 of the 16-bit pixel.
void b5g6r5(const unsigned char* in, unsigned char* out, int count)
{
    for (int x = 0; x < count; ++x, in += 2, out += 3) {
        const std::uint32_t pixel = readU16(in);
        out[0] = widenBits<5>(pixel >> 11);
        out[1] = widenBits<6>(pixel >> 5);
        out[2] = widenBits<5>(pixel);
    }
}

// Alpha is the top bit, above red in bits 10 to 14.
void b5g5r5a1(const unsigned char* in, unsigned char* out, int count)
{
    for (int x = 0; x < count; ++x, in += 2, out += 4) {
        const std::uint32_t pixel = readU16(in);
        out[0] = widenBits<5>(pixel >> 10);
        out[1] = widenBits<5>(pixel >> 5);
        out[2] = widenBits<5>(pixel);
        out[3] = widenBits<1>(pixel >> 15);
    }
}

// Alpha is the top nibble, followed by red, green and blue going down.
void b4g4r4a4(const unsigned char* in, unsigned char* out, int count)
{
    for (int x = 0; x < count; ++x, in += 2, out += 4) {
        const std::uint32_t pixel = readU16(in);
        out[0] = widenBits<4>(pixel >> 8);
        out[1] = widenBits<4>(pixel >> 4);
        out[2] = widenBits<4>(pixel);
        out[3] = widenBits<4>(pixel >> 12);
    }
}

// Red sits in the low 10 bits and alpha in the top 2.
void r10g10b10a2(const unsigned char* in, unsigned char* out, int count)
{
    for (int x = 0; x < count; ++x, in += 4, out += 4) {
        const std::uint32_t pixel = readU32(in);
        out[0] = widenBits<10>(pixel);
        out[1] = widenBits<10>(pixel >> 10);
        out[2] = widenBits<10>(pixel >> 20);
        out[3] = widenBits<2>(pixel >> 30);
    }
}

void red16(const unsigned char* in, unsigned char* out, int count)
{
    for (int x = 0; x < count; ++x, in += 2, out += 3) {
        out[0] = widenBits<16>(readU16(in));
        out[1] = 0;
        out[2] = 0;
    }
}

void rgba16(const unsigned char* in, unsigned char* out, int count)
{
    // Each pixel has four 16-bit fields in RGBA order, each reduced to one byte, so the loop runs
    // over count x 4 fields.
    for (int x = 0; x < count * 4; ++x, in += 2) {
        out[x] = widenBits<16>(readU16(in));
    }
}

void rgba16Float(const unsigned char* in, unsigned char* out, int count)
{
    for (int x = 0; x < count * 4; ++x, in += 2) {
        out[x] = clampedFloat(halfFloat(readU16(in)));
    }
}

void r11g11b10Float(const unsigned char* in, unsigned char* out, int count)
{
    // These are unsigned floats with 5 exponent bits: the 11-bit red and green fields have 6
    // mantissa bits, and the 10-bit blue field has 5.
    for (int x = 0; x < count; ++x, in += 4, out += 3) {
        const std::uint32_t pixel = readU32(in);
        out[0] = clampedFloat(smallFloat<6>(pixel & 0x7FF, false));
        out[1] = clampedFloat(smallFloat<6>((pixel >> 11) & 0x7FF, false));
        out[2] = clampedFloat(smallFloat<5>(pixel >> 22, false));
    }
}

// Three 9-bit mantissas sharing one 5-bit exponent (bias 15), no implied leading one.
void r9g9b9e5(const unsigned char* in, unsigned char* out, int count)
{
    for (int x = 0; x < count; ++x, in += 4, out += 3) {
        const std::uint32_t pixel = readU32(in);
        // The shared exponent is the top 5 bits. Taking off the bias of 15 and the 9 mantissa bits
        // makes each value mantissa x 2^exponent; for example, stored exponent 15 and mantissa 256
        // give 256 x 2^-9 = 0.5, hence 128. Red sits in the low 9 bits.
        const int exponent = static_cast<int>(pixel >> 27) - 15 - 9;
        for (int channel = 0; channel < 3; ++channel) {
            out[channel] = clampedFloat(std::ldexp(static_cast<float>((pixel >> (9 * channel)) & 511), exponent));
        }
    }
}

// Each record holds the bytes per stored pixel, the texture's component count and the row decoder.
constexpr PlainLayout rgba8 {4, 4, copyRgba8};
constexpr PlainLayout bgra8 {4, 4, swapBgra8};
constexpr PlainLayout bgrx8 {4, 3, dropBgrx8};

constexpr PlainLayout r8 {1, 3, redOnly8};
constexpr PlainLayout a8 {1, 1, copyAlpha8};
constexpr PlainLayout rg8 {2, 3, redGreen8};
constexpr PlainLayout rgb565 {2, 3, b5g6r5};
constexpr PlainLayout rgb5a1 {2, 4, b5g5r5a1};
constexpr PlainLayout rgba4 {2, 4, b4g4r4a4};
constexpr PlainLayout rgb10a2 {4, 4, r10g10b10a2};
constexpr PlainLayout r16 {2, 3, red16};
constexpr PlainLayout rgba16Unorm {8, 4, rgba16};
constexpr PlainLayout rgba16Half {8, 4, rgba16Float};
constexpr PlainLayout rg11b10 {4, 3, r11g11b10Float};
constexpr PlainLayout rgb9e5 {4, 3, r9g9b9e5};

} // namespace

// Numbers in one case share a layout, and any number not listed gives null.
const PlainLayout* plainLayout(std::uint32_t dxgiFormat)
{
    switch (dxgiFormat) {
    case 27: case 28: case 29: return &rgba8;
    case 87: case 90: case 91: return &bgra8;
    case 88: case 92: case 93: return &bgrx8;
    case 60: case 61: return &r8;
    case 65: return &a8;
    case 48: case 49: return &rg8;
    case 85: return &rgb565;
    case 86: return &rgb5a1;
    case 115: return &rgba4;
    case 23: case 24: return &rgb10a2;
    case 53: case 56: return &r16;
    case 9: case 11: return &rgba16Unorm;
    case 10: return &rgba16Half;
    case 26: return &rg11b10;
    case 67: return &rgb9e5;
    default: return nullptr;
    }
}

} // namespace dds

} // namespace glintvale
