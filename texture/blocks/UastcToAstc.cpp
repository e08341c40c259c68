#include "blocks/BitWriter.h"
#include "blocks/UastcBlocks.h"
#include "blocks/UastcLayout.h"

#include <cstring>

namespace glintvale {

namespace {

// ISE packs trits five at a time into 8 bits and quints three at a time into 7, by a mapping
// defined through its decoder; the encoder's tables are that decoder inverted.
struct IsePackings {
    unsigned char trits[243];
    unsigned char quints[125];
};

constexpr int bit(int value, int index)
{
    return (value >> index) & 1;
}

constexpr int bitRange(int value, int high, int low)
{
    return (value >> low) & ((1 << (high - low + 1)) - 1);
}

constexpr int tritsOf(int packed)
{
    int c = 0;
    int t[5] = {};
    if (bitRange(packed, 4, 2) == 7) {
        c = (bitRange(packed, 7, 5) << 2) | bitRange(packed, 1, 0);
        t[4] = 2;
        t[3] = 2;
    } else {
        c = bitRange(packed, 4, 0);
        if (bitRange(packed, 6, 5) == 3) {
            t[4] = 2;
            t[3] = bit(packed, 7);
        } else {
            t[4] = bit(packed, 7);
            t[3] = bitRange(packed, 6, 5);
        }
    }
    if (bitRange(c, 1, 0) == 3) {
        t[2] = 2;
        t[1] = bit(c, 4);
        t[0] = (bit(c, 3) << 1) | (bit(c, 2) & ~bit(c, 3) & 1);
    } else if (bitRange(c, 3, 2) == 3) {
        t[2] = 2;
        t[1] = 2;
        t[0] = bitRange(c, 1, 0);
    } else {
        t[2] = bit(c, 4);
        t[1] = bitRange(c, 3, 2);
        t[0] = (bit(c, 1) << 1) | (bit(c, 0) & ~bit(c, 1) & 1);
    }
    return t[0] + 3 * (t[1] + 3 * (t[2] + 3 * (t[3] + 3 * t[4])));
}

constexpr int quintsOf(int packed)
{
    int q[3] = {};
    if (bitRange(packed, 2, 1) == 3 && bitRange(packed, 6, 5) == 0) {
        q[2] = (bit(packed, 0) << 2) | ((bit(packed, 4) & ~bit(packed, 0) & 1) << 1)
            | (bit(packed, 3) & ~bit(packed, 0) & 1);
        q[1] = 4;
        q[0] = 4;
    } else {
        int c = 0;
        if (bitRange(packed, 2, 1) == 3) {
            q[2] = 4;
            c = (bitRange(packed, 4, 3) << 3) | ((~bitRange(packed, 6, 5) & 3) << 1) | bit(packed, 0);
        } else {
            q[2] = bitRange(packed, 6, 5);
            c = bitRange(packed, 4, 0);
        }
        if (bitRange(c, 2, 0) == 5) {
            q[1] = 4;
            q[0] = bitRange(c, 4, 3);
        } else {
            q[1] = bitRange(c, 4, 3);
            q[0] = bitRange(c, 2, 0);
        }
    }
    return q[0] + 5 * (q[1] + 5 * q[2]);
}

// The first packing that decodes to each digit combination; later ones are redundant.
constexpr IsePackings makePackings()
{
    IsePackings packings {};
    bool seenTrits[243] = {};
    bool seenQuints[125] = {};
    for (int packed = 0; packed < 256; ++packed) {
        const int digits = tritsOf(packed);
        if (!seenTrits[digits]) {
            seenTrits[digits] = true;
            packings.trits[digits] = static_cast<unsigned char>(packed);
        }
    }
    for (int packed = 0; packed < 128; ++packed) {
        const int digits = quintsOf(packed);
        if (!seenQuints[digits]) {
            seenQuints[digits] = true;
            packings.quints[digits] = static_cast<unsigned char>(packed);
        }
    }
    return packings;
}

constexpr IsePackings isePackings = makePackings();

// Writes count values of an ISE range, stopping at the sequence's length as ASTC counts it.
void writeIse(BitWriter& out, int range, const int* values, int count)
{
    const IseRange ise = iseRange(range);
    if (ise.trits == 0 && ise.quints == 0) {
        for (int i = 0; i < count; ++i) {
            out.put(static_cast<unsigned>(values[i]), ise.bits);
        }
        return;
    }
    const bool trits = ise.trits != 0;
    const int groupSize = trits ? 5 : 3;
    // Where the digits' bits go among the values' low bits, per value of a group.
    static constexpr int tritSplit[5] = {2, 2, 1, 2, 1};
    static constexpr int quintSplit[3] = {3, 2, 2};
    const int* split = trits ? tritSplit : quintSplit;
    const int end = out.at() + count * ise.bits + (count * (trits ? 8 : 7) + groupSize - 1) / groupSize;
    for (int first = 0; first < count; first += groupSize) {
        int digits = 0;
        int lows[5] = {};
        for (int i = groupSize - 1; i >= 0; --i) {
            const int value = first + i < count ? values[first + i] : 0;
            digits = digits * (trits ? 3 : 5) + (value >> ise.bits);
            lows[i] = value & ((1 << ise.bits) - 1);
        }
        unsigned packed = trits ? isePackings.trits[digits] : isePackings.quints[digits];
        for (int i = 0; i < groupSize && out.at() < end; ++i) {
            const int lowBits = out.at() + ise.bits <= end ? ise.bits : end - out.at();
            out.put(static_cast<unsigned>(lows[i]), lowBits);
            const int digitBits = out.at() + split[i] <= end ? split[i] : end - out.at();
            out.put(packed, digitBits);
            packed >>= split[i];
        }
    }
}

// Weight field bits [1:0], [4] and [9] for 2, 4, 8, 16 and 32 levels (ASTC's R and H).
struct WeightRangeBits {
    unsigned low;  // R2 R1 at bits 1:0
    unsigned r0;   // bit 4
    unsigned high; // H, bit 9
};

constexpr WeightRangeBits weightRanges[6] = {
    {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 1, 0}, {2, 0, 1}, {3, 1, 1},
};

// ASTC derives blue contraction from the end points' order: RGB end points whose second
// colour sums lower than the first would be read as contracted, so such a subset is stored
// with its end points swapped and its weights mirrored, which shows the same texels.
void avoidBlueContraction(UastcBlock& block)
{
    const UastcMode& mode = *block.layout;
    if (mode.cem == 4) {
        return;
    }
    const int stride = mode.components * 2;
    const int maxWeight = (1 << mode.weightBits) - 1;
    for (int subset = 0; subset < mode.subsets; ++subset) {
        int* endpoints = block.endpoints + subset * stride;
        int lowSum = 0;
        int highSum = 0;
        for (int channel = 0; channel < 3; ++channel) {
            lowSum += unquantizeEndpoint(mode.endpointRange, endpoints[channel * 2]);
            highSum += unquantizeEndpoint(mode.endpointRange, endpoints[channel * 2 + 1]);
        }
        if (highSum >= lowSum) {
            continue;
        }
        for (int channel = 0; channel < mode.components; ++channel) {
            const int low = endpoints[channel * 2];
            endpoints[channel * 2] = endpoints[channel * 2 + 1];
            endpoints[channel * 2 + 1] = low;
        }
        for (int texel = 0; texel < 16; ++texel) {
            if (block.subsetOf != nullptr && block.subsetOf[texel] != subset) {
                continue;
            }
            for (int plane = 0; plane < mode.planes; ++plane) {
                int& weight = block.weights[texel * mode.planes + plane];
                weight = maxWeight - weight;
            }
        }
    }
}

void writeSolid(const UastcBlock& block, unsigned char* astc)
{
    BitWriter out(astc);
    // Void extent, LDR, with every extent coordinate all ones: the colour fills the block.
    out.put(0xDFC, 12);
    for (int i = 0; i < 4; ++i) {
        out.put(0x1FFF, 13);
    }
    for (unsigned char channel : block.solidColor) {
        out.put(channel * 257u, 16);
    }
}

void writeBlock(UastcBlock& block, unsigned char* astc)
{
    avoidBlueContraction(block);
    const UastcMode& mode = *block.layout;
    BitWriter out(astc);
    // Block mode: a 4x4 weight grid (A = 2, B = 0), the weight range, dual plane.
    const WeightRangeBits& range = weightRanges[mode.weightBits];
    out.put(range.low | (range.r0 << 4) | (2u << 5) | (range.high << 9) | ((mode.planes == 2 ? 1u : 0u) << 10), 11);
    out.put(static_cast<unsigned>(mode.subsets - 1), 2);
    if (mode.subsets == 1) {
        out.put(static_cast<unsigned>(mode.cem), 4);
    } else {
        out.put(static_cast<unsigned>(block.astcSeed), 10);
        out.put(static_cast<unsigned>(mode.cem) << 2, 6); // one mode for every subset
    }
    writeIse(out, mode.endpointRange, block.endpoints, mode.components * 2 * mode.subsets);

    // Weights run from bit 127 downwards; the second plane's channel sits just below them.
    const int weightCount = 16 * mode.planes;
    const int weightBits = weightCount * mode.weightBits;
    if (mode.planes == 2) {
        out.putAt(128 - weightBits - 2, static_cast<unsigned>(block.ccs), 2);
    }
    for (int i = 0; i < weightCount; ++i) {
        // The weight's lowest bit lands highest, so its bits go in reversed.
        unsigned reversed = 0;
        for (int b = 0; b < mode.weightBits; ++b) {
            reversed |= ((static_cast<unsigned>(block.weights[i]) >> b) & 1u) << (mode.weightBits - 1 - b);
        }
        out.putAt(128 - (i + 1) * mode.weightBits, reversed, mode.weightBits);
    }
}

} // namespace

void uastcToAstc(const unsigned char* uastc, unsigned char* astc)
{
    UastcBlock block;
    if (!unpackUastc(uastc, block)) {
        // Block mode 0 is reserved: every decoder shows the error colour.
        std::memset(astc, 0, 16);
        return;
    }
    if (block.solid) {
        writeSolid(block, astc);
    } else {
        writeBlock(block, astc);
    }
}

void uastcLevelToAstc(const unsigned char* uastc, std::size_t blocks, unsigned char* astc)
{
    for (std::size_t i = 0; i < blocks; ++i) {
        uastcToAstc(uastc + 16 * i, astc + 16 * i);
    }
}

} // namespace glintvale
