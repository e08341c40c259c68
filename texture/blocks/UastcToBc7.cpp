// UASTC to BC7 the way the UASTC encoder expects its blocks to be transcoded, since it chose
// each block knowing the error of that transcode: end points scaled with rounding, or with
// the p-bits that fit them best; weights copied or mapped to the nearest BC7 index; subsets
// reordered and end points swapped to meet BC7's anchors.
#include "blocks/BitWriter.h"
#include "blocks/PartitionTables.h"
#include "blocks/UastcBlocks.h"
#include "blocks/UastcLayout.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace glintvale {

namespace {

struct Bc7Layout {
    int subsets;
    int colorBits;
    int alphaBits;     // 0: opaque
    bool endpointPBits;
    bool sharedPBits;
    int indexBits;
};

// By BC7 mode; modes 0 and 4 are never made.
constexpr Bc7Layout bc7Layouts[8] = {
    {}, {2, 6, 0, false, true, 3}, {3, 5, 0, false, false, 2}, {2, 7, 0, true, false, 2},
    {}, {1, 7, 8, false, false, 2}, {1, 7, 7, true, false, 4}, {2, 5, 5, true, false, 2},
};

struct Bc7Block {
    int mode = 6;
    int partition = 0;
    int rotation = 0;
    int endpoints[3][2][4] = {}; // quantized, without p-bits
    int pBits[3][2] = {};
    int indices[16] = {};
    int alphaIndices[16] = {}; // mode 5
};

// The block's partition (null for one subset) and each subset's anchor texel.
struct Bc7Shape {
    const char* partition;
    int anchors[3];
};

Bc7Shape shapeOf(const Bc7Block& block)
{
    switch (bc7Layouts[block.mode].subsets) {
    case 2: return {twoSubsetPartitions[block.partition], {0, twoSubsetSecondAnchors[block.partition], 0}};
    case 3:
        return {threeSubsetPartitions[block.partition],
            {0, threeSubsetSecondAnchors[block.partition], threeSubsetThirdAnchors[block.partition]}};
    default: return {nullptr, {0, 0, 0}};
    }
}

int subsetOf(const Bc7Shape& shape, int texel)
{
    return shape.partition != nullptr ? shape.partition[texel] - '0' : 0;
}

int pBitsPerSubset(const Bc7Layout& layout)
{
    return layout.endpointPBits ? 2 : layout.sharedPBits ? 1 : 0;
}

void write(const Bc7Block& block, unsigned char* out)
{
    const Bc7Layout& layout = bc7Layouts[block.mode];
    BitWriter bits(out);
    bits.put(1u << block.mode, block.mode + 1);
    if (layout.subsets > 1) {
        bits.put(static_cast<unsigned>(block.partition), 6);
    }
    if (block.mode == 5) {
        bits.put(static_cast<unsigned>(block.rotation), 2);
    }
    for (int channel = 0; channel < (layout.alphaBits != 0 ? 4 : 3); ++channel) {
        const int width = channel == 3 ? layout.alphaBits : layout.colorBits;
        for (int subset = 0; subset < layout.subsets; ++subset) {
            bits.put(static_cast<unsigned>(block.endpoints[subset][0][channel]), width);
            bits.put(static_cast<unsigned>(block.endpoints[subset][1][channel]), width);
        }
    }
    for (int subset = 0; subset < layout.subsets; ++subset) {
        for (int p = 0; p < pBitsPerSubset(layout); ++p) {
            bits.put(static_cast<unsigned>(block.pBits[subset][p]), 1);
        }
    }
    const Bc7Shape shape = shapeOf(block);
    for (int texel = 0; texel < 16; ++texel) {
        const bool anchor = shape.anchors[subsetOf(shape, texel)] == texel;
        bits.put(static_cast<unsigned>(block.indices[texel]), layout.indexBits - (anchor ? 1 : 0));
    }
    if (block.mode == 5) {
        for (int texel = 0; texel < 16; ++texel) {
            bits.put(static_cast<unsigned>(block.alphaIndices[texel]), texel == 0 ? 1 : 2);
        }
    }
}

// A BC7 end point's 8-bit value from its stored bits and p-bit.
int expand(int value, int bits)
{
    value <<= 8 - bits;
    return value | (value >> bits);
}

struct PBitChoice {
    int low[4];
    int high[4];
    int pBits[2];
};

// The p-bit (one per end point, or one shared) and the colour bits nearest each end point:
// for each p-bit, round within the values that p-bit reaches and keep the p-bit of least
// squared error.
PBitChoice choosePBits(const float low[4], const float high[4], int components, int colorBits, bool shared)
{
    const int totalBits = colorBits + 1;
    const int top = (1 << totalBits) - 1;
    PBitChoice best {};
    float bestError[2] = {1e9f, 1e9f};
    for (int p = 0; p < 2; ++p) {
        int quantized[2][4];
        float error[2] = {0, 0};
        for (int end = 0; end < 2; ++end) {
            const float* source = end == 0 ? low : high;
            for (int c = 0; c < 4; ++c) {
                const int rounded = static_cast<int>((source[c] * static_cast<float>(top) - static_cast<float>(p)) / 2.0f + 0.5f) * 2 + p;
                quantized[end][c] = std::min(std::max(rounded, p), top - 1 + p);
                if (c < components) {
                    const float shown = static_cast<float>(expand(quantized[end][c], totalBits));
                    const float difference = shared ? shown / 255.0f - source[c] : shown - source[c] * 255.0f;
                    error[end] += difference * difference;
                }
            }
        }
        for (int end = 0; end < 2; ++end) {
            const float endError = shared ? error[0] + error[1] : error[end];
            if (endError < bestError[end]) {
                bestError[end] = endError;
                best.pBits[end] = p;
                for (int c = 0; c < 4; ++c) {
                    (end == 0 ? best.low : best.high)[c] = quantized[end][c] >> 1;
                }
            }
        }
    }
    return best;
}

int scaleTo(int value, int bits)
{
    const int top = (1 << bits) - 1;
    return (value * top + 127) / 255;
}

// The nearest BC7 index of another width to a UASTC weight.
int convertWeight(int weight, int fromBits, int toBits)
{
    static constexpr unsigned char oneToTwo[2] = {0, 3};
    static constexpr unsigned char twoToFour[4] = {0, 5, 10, 15};
    static constexpr unsigned char threeToFour[8] = {0, 2, 4, 6, 9, 11, 13, 15};
    static constexpr unsigned char fiveToFour[32] = {
        0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 6, 7, 8, 9, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15};
    if (fromBits == toBits) {
        return weight;
    }
    switch (fromBits) {
    case 1: return oneToTwo[weight];
    case 2: return twoToFour[weight];
    case 3: return threeToFour[weight];
    default: return fiveToFour[weight];
    }
}

// BC7 stores each subset's anchor index without its top bit: where it would be set, the
// subset's end points trade places and its indices are mirrored.
void meetAnchors(Bc7Block& block)
{
    const Bc7Layout& layout = bc7Layouts[block.mode];
    const Bc7Shape shape = shapeOf(block);
    const int top = 1 << (layout.indexBits - 1);
    for (int subset = 0; subset < layout.subsets; ++subset) {
        if (block.indices[shape.anchors[subset]] < top) {
            continue;
        }
        const int channels = block.mode == 5 ? 3 : 4;
        for (int c = 0; c < channels; ++c) {
            std::swap(block.endpoints[subset][0][c], block.endpoints[subset][1][c]);
        }
        std::swap(block.pBits[subset][0], block.pBits[subset][1]);
        for (int texel = 0; texel < 16; ++texel) {
            if (subsetOf(shape, texel) == subset) {
                block.indices[texel] = 2 * top - 1 - block.indices[texel];
            }
        }
    }
    if (block.mode == 5 && block.alphaIndices[0] >= 2) {
        std::swap(block.endpoints[0][0][3], block.endpoints[0][1][3]);
        for (int& index : block.alphaIndices) {
            index = 3 - index;
        }
    }
}

// For every 8-bit value, the end points of BC7 mode 5 (colour, index 1) and mode 6 (index 5,
// each p-bit) that come nearest to it across the block, and how near.
struct SolidEndpoints {
    struct Choice {
        unsigned char low;
        unsigned char high;
        int error;
    };
    Choice mode5[256];
    Choice mode6[2][256];
};

void fillNearest(SolidEndpoints::Choice (&choices)[256], int weight, int (*widen)(int, int), int p)
{
    // Which pair first reaches each value, then the nearest reached value for every target.
    int pairFor[256];
    std::fill(std::begin(pairFor), std::end(pairFor), -1);
    for (int low = 0; low < 128; ++low) {
        for (int high = 0; high < 128; ++high) {
            const int shown = interpolate(widen(low, p), widen(high, p), weight);
            if (pairFor[shown] < 0) {
                pairFor[shown] = low * 128 + high;
            }
        }
    }
    for (int target = 0; target < 256; ++target) {
        int bestError = 1 << 30;
        for (int shown = 0; shown < 256; ++shown) {
            const int error = (shown - target) * (shown - target);
            if (pairFor[shown] >= 0 && error < bestError) {
                bestError = error;
                choices[target] = {static_cast<unsigned char>(pairFor[shown] / 128),
                    static_cast<unsigned char>(pairFor[shown] % 128), error};
            }
        }
    }
}

const SolidEndpoints& solidEndpoints()
{
    static const SolidEndpoints table = [] {
        SolidEndpoints made {};
        fillNearest(made.mode5, twoBitWeights[1], [](int value, int) { return expand(value, 7); }, 0);
        for (int p = 0; p < 2; ++p) {
            fillNearest(made.mode6[p], fourBitWeights[5], [](int value, int pBit) { return (value << 1) | pBit; }, p);
        }
        return made;
    }();
    return table;
}

// Mode 6 when one p-bit shows the colour exactly (it is the more common mode); mode 5 otherwise.
Bc7Block solidBlock(const unsigned char color[4])
{
    const SolidEndpoints& table = solidEndpoints();
    int errors[2] = {0, 0};
    for (int p = 0; p < 2; ++p) {
        for (int c = 0; c < 4; ++c) {
            errors[p] += table.mode6[p][color[c]].error;
        }
    }
    Bc7Block block;
    if (errors[0] > 0 && errors[1] > 0) {
        block.mode = 5;
        for (int c = 0; c < 3; ++c) {
            block.endpoints[0][0][c] = table.mode5[color[c]].low;
            block.endpoints[0][1][c] = table.mode5[color[c]].high;
        }
        block.endpoints[0][0][3] = color[3];
        block.endpoints[0][1][3] = color[3];
        std::fill(std::begin(block.indices), std::end(block.indices), 1);
        return block;
    }
    const int p = errors[1] < errors[0] ? 1 : 0;
    block.mode = 6;
    for (int c = 0; c < 4; ++c) {
        block.endpoints[0][0][c] = table.mode6[p][color[c]].low;
        block.endpoints[0][1][c] = table.mode6[p][color[c]].high;
    }
    block.pBits[0][0] = p;
    block.pBits[0][1] = p;
    std::fill(std::begin(block.indices), std::end(block.indices), 5);
    return block;
}

// The end points of ASTC subset `subset` on the 0..255 scale as RGBA: luminance as grey, RGB
// opaque.
void unquantizedEndpoints(const UastcBlock& source, int subset, int out[2][4])
{
    const UastcMode& mode = *source.layout;
    const int* values = source.endpoints + subset * mode.components * 2;
    for (int end = 0; end < 2; ++end) {
        int channels[4] = {0, 0, 0, 255};
        for (int c = 0; c < mode.components; ++c) {
            channels[c] = unquantizeEndpoint(mode.endpointRange, values[c * 2 + end]);
        }
        if (mode.components == 2) {
            out[end][0] = out[end][1] = out[end][2] = channels[0];
            out[end][3] = channels[1];
        } else {
            std::memcpy(out[end], channels, sizeof channels);
        }
    }
}

Bc7Block convert(const UastcBlock& source)
{
    const UastcMode& mode = *source.layout;
    Bc7Block block;
    block.mode = mode.bc7Mode;
    const Bc7Layout& layout = bc7Layouts[block.mode];
    // One UASTC subset into two BC7 subsets (mode 1 to BC7 mode 3): both take its end points.
    const bool oneSourceSubset = mode.subsets == 1;
    block.partition = oneSourceSubset ? 0 : source.bc7Partition;
    if (mode.planes == 2) {
        block.rotation = (source.ccs + 1) & 3;
    }
    for (int subset = 0; subset < layout.subsets; ++subset) {
        int ends[2][4];
        unquantizedEndpoints(source, oneSourceSubset ? 0 : source.bc7Subset[subset], ends);
        if (mode.planes == 2 && source.ccs != 3) {
            // BC7 interpolates alpha with the second indices and swaps it back afterwards.
            std::swap(ends[0][source.ccs], ends[0][3]);
            std::swap(ends[1][source.ccs], ends[1][3]);
        }
        if (layout.endpointPBits || layout.sharedPBits) {
            float low[4];
            float high[4];
            for (int c = 0; c < 4; ++c) {
                low[c] = static_cast<float>(ends[0][c]) / 255.0f;
                high[c] = static_cast<float>(ends[1][c]) / 255.0f;
            }
            const PBitChoice choice =
                choosePBits(low, high, layout.alphaBits != 0 ? 4 : 3, layout.colorBits, layout.sharedPBits);
            std::memcpy(block.endpoints[subset][0], choice.low, sizeof choice.low);
            std::memcpy(block.endpoints[subset][1], choice.high, sizeof choice.high);
            block.pBits[subset][0] = choice.pBits[0];
            block.pBits[subset][1] = choice.pBits[1];
        } else {
            for (int end = 0; end < 2; ++end) {
                for (int c = 0; c < 3; ++c) {
                    block.endpoints[subset][end][c] = scaleTo(ends[end][c], layout.colorBits);
                }
                block.endpoints[subset][end][3] = ends[end][3]; // mode 5's 8-bit alpha
            }
        }
    }
    for (int texel = 0; texel < 16; ++texel) {
        block.indices[texel] = convertWeight(source.weights[texel * mode.planes], mode.weightBits, layout.indexBits);
        if (mode.planes == 2) {
            block.alphaIndices[texel] = convertWeight(source.weights[texel * 2 + 1], mode.weightBits, 2);
        }
    }
    meetAnchors(block);
    return block;
}

// Opaque magenta, the colour ASTC decoders show for blocks they cannot read.
Bc7Block errorBlock()
{
    Bc7Block block;
    block.mode = 5;
    const int magenta[4] = {127, 0, 127, 255};
    for (int end = 0; end < 2; ++end) {
        std::memcpy(block.endpoints[0][end], magenta, sizeof magenta);
    }
    return block;
}

} // namespace

void uastcToBc7(const unsigned char* uastc, unsigned char* bc7)
{
    UastcBlock source;
    if (!unpackUastc(uastc, source)) {
        write(errorBlock(), bc7);
    } else if (source.solid) {
        write(solidBlock(source.solidColor), bc7);
    } else {
        write(convert(source), bc7);
    }
}

void uastcLevelToBc7(const unsigned char* uastc, std::size_t blocks, unsigned char* bc7)
{
    for (std::size_t i = 0; i < blocks; ++i) {
        uastcToBc7(uastc + 16 * i, bc7 + 16 * i);
    }
}

} // namespace glintvale
