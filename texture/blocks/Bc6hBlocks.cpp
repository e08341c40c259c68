// BC6H (BPTC float): half-float RGB in fourteen modes, each scattering its end point bits
// through the block in its own order. Decoded exactly to half floats, then clamped to [0, 1]
// for 8-bit texels.
#include "blocks/BlockDecoders.h"

#include "blocks/BlockBits.h"
#include "blocks/PartitionTables.h"

#include <cmath>

namespace glintvale {

namespace {

// End point components: end point e (0-3) and channel c as 3 x e + c.
enum Component : unsigned char { r0, g0, b0, r1, g1, b1, r2, g2, b2, r3, g3, b3 };

// Bits lastBit..firstBit of a component, written v[lastBit:firstBit]: the first bit read
// lands on firstBit. Where lastBit is below firstBit the run is stored reversed.
struct Field {
    // Indexes stored[] in decodeBc6hBlock, so the enum order must match the 3 x end + channel
    // slots used there when the end points are built.
    Component component;
    // A reversed run such as {r0, 10, 15} reads six bits, putting the first on bit 15 and the last
    // on bit 10.
    unsigned char lastBit;
    unsigned char firstBit;
};

// One row per BC6H mode; its mode bits, field bits, partition bits and index bits fill the 128-bit
// block, e.g. mode value 0 is 2 + 75 + 5 + 46.
struct Bc6hMode {
    int modeValue; // the block's low modeBits bits
    int modeBits;
    bool transformed; // end points 1-3 are stored as differences from end point 0
    // Also the width of the partition number, so two-subset modes choose among 32 partitions.
    int partitionBits; // 0: one subset, 5: two subsets
    // Width of end point 0, and the width every reconstructed end point is wrapped to.
    int endpointBits;
    int deltaBits[3]; // red, green, blue widths of end points 1-3
    // How many entries of fields this mode uses; the rest stay zero-filled.
    int fieldCount;
    Field fields[23];
};

// Order matters: findMode takes the first match, and the two 2-bit modes come first, so a first
// byte whose low two bits are 0 or 1 never reaches the 5-bit rows. The 5-bit values 19, 23, 27 and
// 31 match no row and are reserved.
constexpr Bc6hMode modes[14] = {
    {0, 2, true, 5, 10, {5, 5, 5}, 19,
        {{g2, 4, 4}, {b2, 4, 4}, {b3, 4, 4}, {r0, 9, 0}, {g0, 9, 0}, {b0, 9, 0}, {r1, 4, 0},
         {g3, 4, 4}, {g2, 3, 0}, {g1, 4, 0}, {b3, 0, 0}, {g3, 3, 0}, {b1, 4, 0}, {b3, 1, 1},
         {b2, 3, 0}, {r2, 4, 0}, {b3, 2, 2}, {r3, 4, 0}, {b3, 3, 3}}},
    {1, 2, true, 5, 7, {6, 6, 6}, 23,
        {{g2, 5, 5}, {g3, 4, 4}, {g3, 5, 5}, {r0, 6, 0}, {b3, 0, 0}, {b3, 1, 1}, {b2, 4, 4},
         {g0, 6, 0}, {b2, 5, 5}, {b3, 2, 2}, {g2, 4, 4}, {b0, 6, 0}, {b3, 3, 3}, {b3, 5, 5},
         {b3, 4, 4}, {r1, 5, 0}, {g2, 3, 0}, {g1, 5, 0}, {g3, 3, 0}, {b1, 5, 0}, {b2, 3, 0},
         {r2, 5, 0}, {r3, 5, 0}}},
    {2, 5, true, 5, 11, {5, 4, 4}, 18,
        {{r0, 9, 0}, {g0, 9, 0}, {b0, 9, 0}, {r1, 4, 0}, {r0, 10, 10}, {g2, 3, 0}, {g1, 3, 0},
         {g0, 10, 10}, {b3, 0, 0}, {g3, 3, 0}, {b1, 3, 0}, {b0, 10, 10}, {b3, 1, 1}, {b2, 3, 0},
         {r2, 4, 0}, {b3, 2, 2}, {r3, 4, 0}, {b3, 3, 3}}},
    {6, 5, true, 5, 11, {4, 5, 4}, 20,
        {{r0, 9, 0}, {g0, 9, 0}, {b0, 9, 0}, {r1, 3, 0}, {r0, 10, 10}, {g3, 4, 4}, {g2, 3, 0},
         {g1, 4, 0}, {g0, 10, 10}, {g3, 3, 0}, {b1, 3, 0}, {b0, 10, 10}, {b3, 1, 1}, {b2, 3, 0},
         {r2, 3, 0}, {b3, 0, 0}, {b3, 2, 2}, {r3, 3, 0}, {g2, 4, 4}, {b3, 3, 3}}},
    {10, 5, true, 5, 11, {4, 4, 5}, 20,
        {{r0, 9, 0}, {g0, 9, 0}, {b0, 9, 0}, {r1, 3, 0}, {r0, 10, 10}, {b2, 4, 4}, {g2, 3, 0},
         {g1, 3, 0}, {g0, 10, 10}, {b3, 0, 0}, {g3, 3, 0}, {b1, 4, 0}, {b0, 10, 10}, {b2, 3, 0},
         {r2, 3, 0}, {b3, 1, 1}, {b3, 2, 2}, {r3, 3, 0}, {b3, 4, 4}, {b3, 3, 3}}},
    {14, 5, true, 5, 9, {5, 5, 5}, 19,
        {{r0, 8, 0}, {b2, 4, 4}, {g0, 8, 0}, {g2, 4, 4}, {b0, 8, 0}, {b3, 4, 4}, {r1, 4, 0},
         {g3, 4, 4}, {g2, 3, 0}, {g1, 4, 0}, {b3, 0, 0}, {g3, 3, 0}, {b1, 4, 0}, {b3, 1, 1},
         {b2, 3, 0}, {r2, 4, 0}, {b3, 2, 2}, {r3, 4, 0}, {b3, 3, 3}}},
    {18, 5, true, 5, 8, {6, 5, 5}, 19,
        {{r0, 7, 0}, {g3, 4, 4}, {b2, 4, 4}, {g0, 7, 0}, {b3, 2, 2}, {g2, 4, 4}, {b0, 7, 0},
         {b3, 3, 3}, {b3, 4, 4}, {r1, 5, 0}, {g2, 3, 0}, {g1, 4, 0}, {b3, 0, 0}, {g3, 3, 0},
         {b1, 4, 0}, {b3, 1, 1}, {b2, 3, 0}, {r2, 5, 0}, {r3, 5, 0}}},
    {22, 5, true, 5, 8, {5, 6, 5}, 21,
        {{r0, 7, 0}, {b3, 0, 0}, {b2, 4, 4}, {g0, 7, 0}, {g2, 5, 5}, {g2, 4, 4}, {b0, 7, 0},
         {g3, 5, 5}, {b3, 4, 4}, {r1, 4, 0}, {g3, 4, 4}, {g2, 3, 0}, {g1, 5, 0}, {g3, 3, 0},
         {b1, 4, 0}, {b3, 1, 1}, {b2, 3, 0}, {r2, 4, 0}, {b3, 2, 2}, {r3, 4, 0}, {b3, 3, 3}}},
    {26, 5, true, 5, 8, {5, 5, 6}, 21,
        {{r0, 7, 0}, {b3, 1, 1}, {b2, 4, 4}, {g0, 7, 0}, {b2, 5, 5}, {g2, 4, 4}, {b0, 7, 0},
         {b3, 5, 5}, {b3, 4, 4}, {r1, 4, 0}, {g3, 4, 4}, {g2, 3, 0}, {g1, 4, 0}, {b3, 0, 0},
         {g3, 3, 0}, {b1, 5, 0}, {b2, 3, 0}, {r2, 4, 0}, {b3, 2, 2}, {r3, 4, 0}, {b3, 3, 3}}},
    {30, 5, false, 5, 6, {6, 6, 6}, 23,
        {{r0, 5, 0}, {g3, 4, 4}, {b3, 0, 0}, {b3, 1, 1}, {b2, 4, 4}, {g0, 5, 0}, {g2, 5, 5},
         {b2, 5, 5}, {b3, 2, 2}, {g2, 4, 4}, {b0, 5, 0}, {g3, 5, 5}, {b3, 3, 3}, {b3, 5, 5},
         {b3, 4, 4}, {r1, 5, 0}, {g2, 3, 0}, {g1, 5, 0}, {g3, 3, 0}, {b1, 5, 0}, {b2, 3, 0},
         {r2, 5, 0}, {r3, 5, 0}}},
    {3, 5, false, 0, 10, {10, 10, 10}, 6,
        {{r0, 9, 0}, {g0, 9, 0}, {b0, 9, 0}, {r1, 9, 0}, {g1, 9, 0}, {b1, 9, 0}}},
    {7, 5, true, 0, 11, {9, 9, 9}, 9,
        {{r0, 9, 0}, {g0, 9, 0}, {b0, 9, 0}, {r1, 8, 0}, {r0, 10, 10}, {g1, 8, 0}, {g0, 10, 10},
         {b1, 8, 0}, {b0, 10, 10}}},
    {11, 5, true, 0, 12, {8, 8, 8}, 9,
        {{r0, 9, 0}, {g0, 9, 0}, {b0, 9, 0}, {r1, 7, 0}, {r0, 10, 11}, {g1, 7, 0}, {g0, 10, 11},
         {b1, 7, 0}, {b0, 10, 11}}},
    {15, 5, true, 0, 16, {4, 4, 4}, 9,
        {{r0, 9, 0}, {g0, 9, 0}, {b0, 9, 0}, {r1, 3, 0}, {r0, 10, 15}, {g1, 3, 0}, {g0, 10, 15},
         {b1, 3, 0}, {b0, 10, 15}}},
};

// Null for the reserved mode values, which decodeBc6hBlock turns into opaque black.
const Bc6hMode* findMode(unsigned firstByte)
{
    const unsigned twoBitValue = firstByte & 3;
    const unsigned fiveBitValue = firstByte & 31;
    for (const Bc6hMode& mode : modes) {
        if (static_cast<unsigned>(mode.modeValue) == (mode.modeBits == 2 ? twoBitValue : fiveBitValue)) {
            return &mode;
        }
    }
    return nullptr;
}

int signExtend(int value, int bits)
{
    // Two's complement in the low bits: 31 in 5 bits gives 15 - 16 = -1, while 15 stays 15.
    const int signBit = 1 << (bits - 1);
    return (value & (signBit - 1)) - (value & signBit);
}

// Spreads an end point over the 16-bit range so that interpolation works on full values.
int unquantize(int value, int bits, bool isSigned)
{
    // Unsigned values keep 0, map the top code to 0xFFFF, and scale the rest with a half-step
    // bias, so 512 of 10 bits gives ((512 << 15) + 0x4000) >> 9 = 32800.
    if (!isSigned) {
        if (bits >= 15 || value == 0) {
            return value;
        }
        if (value == (1 << bits) - 1) {
            return 0xFFFF;
        }
        return ((value << 15) + 0x4000) >> (bits - 1);
    }
    // Signed values scale their magnitude and then restore the sign; magnitudes of 2^(bits-1) - 1
    // or more saturate to 0x7FFF. For example, -100 of 10 bits gives -(((100 << 15) + 0x4000) >>
    // 9) = -6432.
    if (bits >= 16) {
        return value;
    }
    const int magnitude = value < 0 ? -value : value;
    int spread;
    if (magnitude == 0) {
        spread = 0;
    } else if (magnitude >= (1 << (bits - 1)) - 1) {
        spread = 0x7FFF;
    } else {
        spread = ((magnitude << 15) + 0x4000) >> (bits - 1);
    }
    return value < 0 ? -spread : spread;
}

// The interpolated value scaled onto the half-float bit pattern it stands for.
unsigned toHalf(int value, bool isSigned)
{
    if (!isSigned) {
        // Scaling by 31/64 maps the top unsigned value 0xFFFF to 0x7BFF, the largest finite half;
        // signed values use 31/32, so 0x7FFF lands there too.
        return static_cast<unsigned>((value * 31) >> 6);
    }
    if (value < 0) {
        return 0x8000u | static_cast<unsigned>((-value * 31) >> 5);
    }
    return static_cast<unsigned>((value * 31) >> 5);
}

// Clamped to [0, 1], then to the nearest 8-bit step (ties to even, as OpenGL converts floats
// to normalized bytes).
unsigned char halfToByte(unsigned half)
{
    // Any negative half, negative zero included, clamps to 0.
    if ((half & 0x8000u) != 0) {
        return 0;
    }
    // 1.0 (0x3C00) and every larger pattern, infinities and NaNs included, clamp to 255.
    if (half >= 0x3C00u) {
        return 255;
    }
    const int exponent = static_cast<int>(half >> 10);
    const int mantissa = static_cast<int>(half & 1023u);
    // Subnormals are mantissa x 2^-24; normals add the implicit 1024 and scale by 2^(exponent -
    // 25), so 0x3800 gives 1024 x 2^-11 = 0.5.
    const float value = exponent == 0 ? std::ldexp(static_cast<float>(mantissa), -24)
                                      : std::ldexp(static_cast<float>(mantissa + 1024), exponent - 25);
    // Under the default rounding mode, 0.5 x 255 = 127.5 rounds to 128.
    return static_cast<unsigned char>(std::lrint(value * 255.0f));
}

} // namespace

void decodeBc6hBlock(const unsigned char* block, bool isSigned, unsigned char* rgba)
{
    const Bc6hMode* mode = findMode(block[0]);
    if (mode == nullptr) {
        // Reserved modes decode to opaque black.
        for (int texel = 0; texel < 16; ++texel) {
            rgba[4 * texel] = rgba[4 * texel + 1] = rgba[4 * texel + 2] = 0;
            rgba[4 * texel + 3] = 255;
        }
        return;
    }
    // Bits are consumed in block order: mode bits, end point fields, partition number, then one
    // index per texel.
    BlockBits bits(block);
    bits.skip(mode->modeBits);
    // Zeroed because the fields only OR bits in, and one component can arrive in several pieces.
    int stored[12] = {};
    for (int i = 0; i < mode->fieldCount; ++i) {
        const Field& field = mode->fields[i];
        if (field.lastBit >= field.firstBit) {
            stored[field.component] |= static_cast<int>(bits.take(field.lastBit - field.firstBit + 1)) << field.firstBit;
        } else {
            for (int bit = field.firstBit; bit >= field.lastBit; --bit) {
                stored[field.component] |= static_cast<int>(bits.take(1)) << bit;
            }
        }
    }
    // One-subset modes have no partition bits, and their partitionNumber is never used.
    const int partitionNumber = static_cast<int>(bits.take(mode->partitionBits));
    const int subsets = mode->partitionBits == 0 ? 1 : 2;

    const int endpointMask = (1 << mode->endpointBits) - 1;
    int endpoints[4][3];
    for (int end = 0; end < 2 * subsets; ++end) {
        for (int channel = 0; channel < 3; ++channel) {
            int value = stored[3 * end + channel];
            // A delta is signed in its own width, added to end point 0 and wrapped to
            // endpointBits; e.g. base 1000 with the 5-bit delta 31 (-1) gives 999.
            if (end > 0 && mode->transformed) {
                value = (stored[channel] + signExtend(value, mode->deltaBits[channel])) & endpointMask;
            }
            // Signed formats then read the whole reconstructed end point as two's complement in
            // endpointBits.
            if (isSigned) {
                value = signExtend(value, mode->endpointBits);
            }
            endpoints[end][channel] = unquantize(value, mode->endpointBits, isSigned);
        }
    }

    // One subset uses 4-bit indices (63 index bits) and two subsets use 3-bit indices (46 bits).
    const int indexBits = subsets == 1 ? 4 : 3;
    const char* partition = subsets == 1 ? "0000000000000000" : twoSubsetPartitions[partitionNumber];
    const int secondAnchor = subsets == 1 ? 0 : twoSubsetSecondAnchors[partitionNumber];
    const int* weights = weightsFor(indexBits);
    for (int texel = 0; texel < 16; ++texel) {
        const int subset = partition[texel] - '0';
        // Texel 0 anchors subset 0, and the table's texel anchors subset 1; an anchor's index is
        // stored one bit short.
        const bool anchor = texel == 0 || (subset == 1 && texel == secondAnchor);
        const int weight = weights[bits.take(anchor ? indexBits - 1 : indexBits)];
        const int* first = endpoints[2 * subset];
        const int* second = endpoints[2 * subset + 1];
        unsigned char* out = rgba + 4 * texel;
        for (int channel = 0; channel < 3; ++channel) {
            // Each channel goes to a half-float pattern and then to a clamped byte; alpha is
            // always opaque because BC6H stores none.
            out[channel] = halfToByte(toHalf(interpolate(first[channel], second[channel], weight), isSigned));
        }
        out[3] = 255;
    }
}

} // namespace glintvale
