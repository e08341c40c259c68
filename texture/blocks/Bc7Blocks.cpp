// BC7 (BPTC UNORM): eight modes that trade subsets, endpoint precision, p-bits and index
// width; the mode is the position of the lowest set bit of the first byte.
#include "blocks/BlockDecoders.h"

#include "blocks/BlockBits.h"
#include "blocks/PartitionTables.h"

#include <cstdint>
#include <cstring>

namespace glintvale {

namespace {

struct Bc7Mode {
    int subsets;
    int partitionBits;
    int rotationBits;
    int indexSelectionBits;
    int colorBits;
    int alphaBits;
    int endpointPBits; // one p-bit per endpoint
    int sharedPBits; // one p-bit per subset, shared by its two endpoints
    int indexBits;
    int secondaryIndexBits;
};

constexpr Bc7Mode modes[8] = {
    {3, 4, 0, 0, 4, 0, 1, 0, 3, 0},
    {2, 6, 0, 0, 6, 0, 0, 1, 3, 0},
    {3, 6, 0, 0, 5, 0, 0, 0, 2, 0},
    {2, 6, 0, 0, 7, 0, 1, 0, 2, 0},
    {1, 0, 2, 1, 5, 6, 0, 0, 2, 3},
    {1, 0, 2, 0, 7, 8, 0, 0, 2, 2},
    {1, 0, 0, 0, 7, 7, 1, 0, 4, 0},
    {2, 6, 0, 0, 5, 5, 1, 0, 2, 0},
};

// A value of `bits` bits (p-bit included) widened to 8 by repeating its top bits below it.
int expandTo8(int value, int bits)
{
    value <<= 8 - bits;
    return value | (value >> bits);
}

// Reads one index per texel; an anchor texel's index has one bit fewer (its top bit is 0).
// Every mode's index set fits in 64 bits, read at once.
void readIndices(BlockBits& bits, int indexBits, int subsets, const int anchors[3], const char* partition, int out[16])
{
    std::uint64_t indices = bits.takeWide(16 * indexBits - subsets);
    for (int texel = 0; texel < 16; ++texel) {
        const int width = texel == anchors[partition[texel] - '0'] ? indexBits - 1 : indexBits;
        out[texel] = static_cast<int>(indices & ((1u << width) - 1));
        indices >>= width;
    }
}

} // namespace

void decodeBc7Block(const unsigned char* block, unsigned char* rgba)
{
    if (block[0] == 0) {
        // The reserved mode decodes to transparent black.
        std::memset(rgba, 0, 64);
        return;
    }
    int modeNumber = 0;
    while ((block[0] & (1 << modeNumber)) == 0) {
        ++modeNumber;
    }
    const Bc7Mode& mode = modes[modeNumber];
    BlockBits bits(block);
    bits.skip(modeNumber + 1);
    const int partitionNumber = static_cast<int>(bits.take(mode.partitionBits));
    const int rotation = static_cast<int>(bits.take(mode.rotationBits));
    const int indexSelection = static_cast<int>(bits.take(mode.indexSelectionBits));

    // endpoints[subset][end][channel], red-green-blue-alpha.
    int endpoints[3][2][4];
    for (int channel = 0; channel < 3; ++channel) {
        for (int subset = 0; subset < mode.subsets; ++subset) {
            endpoints[subset][0][channel] = static_cast<int>(bits.take(mode.colorBits));
            endpoints[subset][1][channel] = static_cast<int>(bits.take(mode.colorBits));
        }
    }
    for (int subset = 0; subset < mode.subsets; ++subset) {
        endpoints[subset][0][3] = static_cast<int>(bits.take(mode.alphaBits));
        endpoints[subset][1][3] = static_cast<int>(bits.take(mode.alphaBits));
    }
    int pBits[3][2] = {};
    for (int subset = 0; subset < mode.subsets; ++subset) {
        if (mode.endpointPBits != 0) {
            pBits[subset][0] = static_cast<int>(bits.take(1));
            pBits[subset][1] = static_cast<int>(bits.take(1));
        } else if (mode.sharedPBits != 0) {
            pBits[subset][0] = pBits[subset][1] = static_cast<int>(bits.take(1));
        }
    }
    const int pBitCount = mode.endpointPBits + mode.sharedPBits;
    for (int subset = 0; subset < mode.subsets; ++subset) {
        for (int end = 0; end < 2; ++end) {
            int* endpoint = endpoints[subset][end];
            const int p = pBits[subset][end];
            for (int channel = 0; channel < 3; ++channel) {
                endpoint[channel] = expandTo8((endpoint[channel] << pBitCount) | p, mode.colorBits + pBitCount);
            }
            endpoint[3] = mode.alphaBits == 0
                ? 255
                : expandTo8((endpoint[3] << pBitCount) | p, mode.alphaBits + pBitCount);
        }
    }

    const char* partition = mode.subsets == 1 ? "0000000000000000"
        : mode.subsets == 2                   ? twoSubsetPartitions[partitionNumber]
                                              : threeSubsetPartitions[partitionNumber];
    int anchors[3] = {0, 0, 0};
    if (mode.subsets == 2) {
        anchors[1] = twoSubsetSecondAnchors[partitionNumber];
    } else if (mode.subsets == 3) {
        anchors[1] = threeSubsetSecondAnchors[partitionNumber];
        anchors[2] = threeSubsetThirdAnchors[partitionNumber];
    }
    int primary[16];
    readIndices(bits, mode.indexBits, mode.subsets, anchors, partition, primary);
    int secondary[16];
    if (mode.secondaryIndexBits != 0) {
        readIndices(bits, mode.secondaryIndexBits, mode.subsets, anchors, partition, secondary);
    }

    // The selection bit moves the colour onto the secondary indices and alpha onto the primary.
    const bool colorFromSecondary = indexSelection == 1;
    const bool alphaFromSecondary = mode.secondaryIndexBits != 0 && indexSelection == 0;
    const int* colorIndices = colorFromSecondary ? secondary : primary;
    const int* alphaIndices = alphaFromSecondary ? secondary : primary;
    const int colorIndexBits = colorFromSecondary ? mode.secondaryIndexBits : mode.indexBits;
    const int alphaIndexBits = alphaFromSecondary ? mode.secondaryIndexBits : mode.indexBits;

    // Each subset's texel for every index value: fewer interpolations than one per texel.
    unsigned char palettes[3][16][4];
    const int* colorWeights = weightsFor(colorIndexBits);
    const int* alphaWeights = weightsFor(alphaIndexBits);
    for (int subset = 0; subset < mode.subsets; ++subset) {
        const int(&ends)[2][4] = endpoints[subset];
        for (int index = 0; index < (1 << colorIndexBits); ++index) {
            for (int channel = 0; channel < 3; ++channel) {
                palettes[subset][index][channel] =
                    static_cast<unsigned char>(interpolate(ends[0][channel], ends[1][channel], colorWeights[index]));
            }
        }
        for (int index = 0; index < (1 << alphaIndexBits); ++index) {
            // Alpha has its own index set only in the one-subset modes 4 and 5, where
            // palettes[0][index][3] is then read by alpha index.
            palettes[subset][index][3] =
                static_cast<unsigned char>(interpolate(ends[0][3], ends[1][3], alphaWeights[index]));
        }
    }
    for (int texel = 0; texel < 16; ++texel) {
        const unsigned char(&palette)[16][4] = palettes[partition[texel] - '0'];
        unsigned char* out = rgba + 4 * texel;
        std::memcpy(out, palette[colorIndices[texel]], 3);
        out[3] = palette[alphaIndices[texel]][3];
        // Rotation 1, 2 or 3 swaps alpha with red, green or blue.
        if (rotation != 0) {
            const unsigned char swapped = out[rotation - 1];
            out[rotation - 1] = out[3];
            out[3] = swapped;
        }
    }
}

} // namespace glintvale
