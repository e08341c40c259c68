/*
 * Turns rows of plain stored pixels into 8-bit texture bytes. Each PlainLayout pairs a stored
 * pixel size and a component count with a row function. Same-width channels go through eachField,
 * which calls one per-field converter for each component it keeps and fills the rest. Packed
 * formats have their own loops, which pull bit fields out of a 16- or 32-bit word. Every float
 * path ends in clampedFloat, and half floats and packed 11/10-bit floats share one small-float
 * decoder.
 */
#include "pixels/PlainLayouts.h"

#include "blocks/SignedChannel.h"
#include "common/ByteOrder.h"
#include "pixels/ChannelWidening.h"
#include "pixels/RedBlueSwap.h"

#include <cmath>
#include <cstring>

namespace glintvale {

namespace pixels {

namespace {

unsigned char clampedFloat(float value)
{
    if (!(value > 0.0f)) { // negative and NaN
        return 0;
    }
    if (value >= 1.0f) {
        return 255;
    }
    // The cast truncates, so adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.0, which
    // becomes 128.
    return static_cast<unsigned char>(value * 255.0f + 0.5f);
}

// A float of 5 exponent bits (bias 15) and mantissaBits mantissa bits, with or without sign.
template <int mantissaBits>
float smallFloat(std::uint32_t bits, bool negative)
{
    // The sign must already be removed from bits: halfFloat masks it off, and the packed 11/10-bit
    // floats have none.
    const int exponent = static_cast<int>((bits >> mantissaBits) & 31);
    const std::uint32_t mantissa = bits & ((1u << mantissaBits) - 1);
    float value;
    if (exponent == 0) {
        // Exponent 0 is subnormal, with no implied leading one, so half 0x0001 gives 1 x 2^-24.
        value = std::ldexp(static_cast<float>(mantissa), -14 - mantissaBits);
    } else if (exponent == 31) {
        // clampedFloat later turns infinity into 255 and NaN into 0.
        value = mantissa == 0 ? INFINITY : NAN;
    } else {
        // For a normal value the leading one is added back. Half 0x3C00 has exponent 15 and
        // mantissa 0, giving 1024 x 2^-10 = 1.0, stored as 255.
        value = std::ldexp(static_cast<float>(mantissa + (1u << mantissaBits)), exponent - 15 - mantissaBits);
    }
    return negative ? -value : value;
}

float halfFloat(std::uint16_t bits)
{
    return smallFloat<10>(bits & 0x7FFF, (bits & 0x8000) != 0);
}

// One field of a pixel, at `field`, as a texture byte.
unsigned char unorm8Field(const unsigned char* field)
{
    return field[0];
}

unsigned char snorm8Field(const unsigned char* field)
{
    return snorm8ToByte(field[0]);
}

unsigned char unorm16Field(const unsigned char* field)
{
    return widenBits<16>(readU16(field));
}

unsigned char snorm16Field(const unsigned char* field)
{
    return snorm16ToByte(readU16(field));
}

unsigned char float16Field(const unsigned char* field)
{
    return clampedFloat(halfFloat(readU16(field)));
}

unsigned char float32Field(const unsigned char* field)
{
    const std::uint32_t bits = readU32(field);
    float value;
    // memcpy carries the bits read by readU32 into a float without breaking aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    return clampedFloat(value);
}

// Pixels of `channels` fields of fieldBytes each, red first, into `components` texture bytes;
// the components a pixel does not store get `missing`.
template <int channels, int components, int fieldBytes, unsigned char (*toByte)(const unsigned char*),
    unsigned char missing = 0>
void eachField(const unsigned char* in, unsigned char* out, int count)
{
    // The input steps by whole stored pixels and the output by texture pixels, so the two can
    // differ in size: r16Unorm reads 2 bytes and writes 3.
    for (int x = 0; x < count; ++x, in += channels * fieldBytes, out += components) {
        for (int component = 0; component < components; ++component) {
            // Components past the stored channels get `missing`: 0 for the UNORM and float
            // layouts, signedZeroByte for the two-channel and one-channel SNORM ones.
            out[component] = component < channels ? toByte(in + component * fieldBytes) : missing;
        }
    }
}

void copyRgba8(const unsigned char* in, unsigned char* out, int count)
{
    // Widening to size_t before the multiply keeps large counts from overflowing int.
    std::memcpy(out, in, static_cast<std::size_t>(count) * 4);
}

void swapBgra8(const unsigned char* in, unsigned char* out, int count)
{
    swapRedAndBlue(in, out, count, 4);
}

void dropBgrx8(const unsigned char* in, unsigned char* out, int count)
{
    // The fourth byte is dropped and blue and red trade places, giving three texture bytes.
    for (int x = 0; x < count; ++x, in += 4, out += 3) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
    }
}

void copyAlpha8(const unsigned char* in, unsigned char* out, int count)
{
    std::memcpy(out, in, static_cast<std::size_t>(count));
}

void b5g6r5(const unsigned char* in, unsigned char* out, int count)
{
    for (int x = 0; x < count; ++x, in += 2, out += 3) {
        const std::uint32_t pixel = readU16(in);
        // Red takes bits 11 to 15, green bits 5 to 10 and blue bits 0 to 4.
        out[0] = widenBits<5>(pixel >> 11);
        out[1] = widenBits<6>(pixel >> 5);
        out[2] = widenBits<5>(pixel);
    }
}

void b5g5r5a1(const unsigned char* in, unsigned char* out, int count)
{
    for (int x = 0; x < count; ++x, in += 2, out += 4) {
        const std::uint32_t pixel = readU16(in);
        // Red takes bits 10 to 14, green bits 5 to 9, blue bits 0 to 4, and alpha the top bit.
        out[0] = widenBits<5>(pixel >> 10);
        out[1] = widenBits<5>(pixel >> 5);
        out[2] = widenBits<5>(pixel);
        out[3] = widenBits<1>(pixel >> 15);
    }
}

void b4g4r4a4(const unsigned char* in, unsigned char* out, int count)
{
    for (int x = 0; x < count; ++x, in += 2, out += 4) {
        const std::uint32_t pixel = readU16(in);
        // Alpha takes the top nibble, then red, green and blue in descending nibbles.
        out[0] = widenBits<4>(pixel >> 8);
        out[1] = widenBits<4>(pixel >> 4);
        out[2] = widenBits<4>(pixel);
        out[3] = widenBits<4>(pixel >> 12);
    }
}

void r10g10b10a2(const unsigned char* in, unsigned char* out, int count)
{
    for (int x = 0; x < count; ++x, in += 4, out += 4) {
        const std::uint32_t pixel = readU32(in);
        // Red takes the lowest ten bits and alpha the top two, so alpha 3 becomes 255.
        out[0] = widenBits<10>(pixel);
        out[1] = widenBits<10>(pixel >> 10);
        out[2] = widenBits<10>(pixel >> 20);
        out[3] = widenBits<2>(pixel >> 30);
    }
}

void r11g11b10Float(const unsigned char* in, unsigned char* out, int count)
{
    for (int x = 0; x < count; ++x, in += 4, out += 3) {
        const std::uint32_t pixel = readU32(in);
        // Red and green have 6-bit mantissas in bits 0 to 10 and 11 to 21, and blue has a 5-bit
        // mantissa in bits 22 to 31; none carries a sign.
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
        // The mantissa is an integer with no leading one, so 9 comes off the exponent as well.
        // Exponent 15 with mantissa 256 gives 256 x 2^-9 = 0.5, stored as 128.
        const int exponent = static_cast<int>(pixel >> 27) - 15 - 9;
        for (int channel = 0; channel < 3; ++channel) {
            // Channel c takes bits 9c to 9c+8, with red lowest.
            out[channel] = clampedFloat(std::ldexp(static_cast<float>((pixel >> (9 * channel)) & 511), exponent));
        }
    }
}

} // namespace

namespace plain {

// Each entry gives the stored bytes per pixel, the texture components, and the row decoder.
const PlainLayout rgba8Unorm {4, 4, copyRgba8};
const PlainLayout bgra8Unorm {4, 4, swapBgra8};
const PlainLayout bgrx8Unorm {4, 3, dropBgrx8};
const PlainLayout a8Unorm {1, 1, copyAlpha8};
const PlainLayout r8Unorm {1, 3, eachField<1, 3, 1, unorm8Field>};
const PlainLayout rg8Unorm {2, 3, eachField<2, 3, 1, unorm8Field>};
const PlainLayout rgba8Snorm {4, 4, eachField<4, 4, 1, snorm8Field>};
const PlainLayout rg8Snorm {2, 3, eachField<2, 3, 1, snorm8Field, signedZeroByte>};
const PlainLayout r8Snorm {1, 3, eachField<1, 3, 1, snorm8Field, signedZeroByte>};
const PlainLayout b5g6r5Unorm {2, 3, b5g6r5};
const PlainLayout b5g5r5a1Unorm {2, 4, b5g5r5a1};
const PlainLayout b4g4r4a4Unorm {2, 4, b4g4r4a4};
const PlainLayout rgb10a2Unorm {4, 4, r10g10b10a2};
const PlainLayout r16Unorm {2, 3, eachField<1, 3, 2, unorm16Field>};
const PlainLayout rg16Unorm {4, 3, eachField<2, 3, 2, unorm16Field>};
const PlainLayout rgba16Unorm {8, 4, eachField<4, 4, 2, unorm16Field>};
const PlainLayout r16Snorm {2, 3, eachField<1, 3, 2, snorm16Field, signedZeroByte>};
const PlainLayout rg16Snorm {4, 3, eachField<2, 3, 2, snorm16Field, signedZeroByte>};
const PlainLayout rgba16Snorm {8, 4, eachField<4, 4, 2, snorm16Field>};
const PlainLayout r16Float {2, 3, eachField<1, 3, 2, float16Field>};
const PlainLayout rg16Float {4, 3, eachField<2, 3, 2, float16Field>};
const PlainLayout rgba16Float {8, 4, eachField<4, 4, 2, float16Field>};
const PlainLayout r32Float {4, 3, eachField<1, 3, 4, float32Field>};
const PlainLayout rg32Float {8, 3, eachField<2, 3, 4, float32Field>};
// This is the only layout with three stored channels, so it takes 12 bytes per pixel.
const PlainLayout rgb32Float {12, 3, eachField<3, 3, 4, float32Field>};
const PlainLayout rgba32Float {16, 4, eachField<4, 4, 4, float32Field>};
const PlainLayout rg11b10Float {4, 3, r11g11b10Float};
const PlainLayout rgb9e5Float {4, 3, r9g9b9e5};

} // namespace plain

} // namespace pixels

} // namespace glintvale
