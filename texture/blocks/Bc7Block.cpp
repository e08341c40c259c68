// BC7 (BPTC UNORM): eight modes that trade subsets, endpoint precision, p-bits and index
// width; the mode is the position of the lowest set bit of the first byte.
#include "BlockDecoders.h"

#include "BlockBits.h"
#include "PartitionTables.h"

#include <cstring>

namespace {

// One row per BC7 mode; colorBits and alphaBits exclude p-bits, and each mode uses at most one of
// endpointPBits and sharedPBits.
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

// Indexed by mode number. Row 6, for example, has one subset, 7-bit colour and alpha, a p-bit per
// end and 4-bit indices; only modes 4 and 5 have rotation and a second index set.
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
    // With its p-bit, a 6-bit 43 becomes (43 << 2) | (172 >> 6) = 174; an 8-bit value comes back
    // unchanged.
    value <<= 8 - bits;
    return value | (value >> bits);
}

// Reads one index per texel; an anchor texel's index has one bit fewer (its top bit is 0).
void readIndices(BlockBits& bits, int indexBits, const int anchors[3], const char* partition, int out[16])
{
    // Indices are read in texel row order, and each texel checks the anchor of its own subset.
    for (int texel = 0; texel < 16; ++texel) {
        const int subset = partition[texel] - '0';
        out[texel] = static_cast<int>(bits.take(texel == anchors[subset] ? indexBits - 1 : indexBits));
    }
}

} // namespace

void decodeBc7Block(const unsigned char* block, unsigned char* rgba)
{
    // A zero first byte has no set bit, so the mode search below would run past bit 7.
    if (block[0] == 0) {
        // The reserved mode decodes to transparent black.
        std::memset(rgba, 0, 64);
        return;
    }
    // For example, a first byte of 0x40 gives mode 6, and its fields start after seven bits.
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
    // Colour end points are stored channel by channel: every subset's two reds, then every green,
    // then every blue.
    for (int channel = 0; channel < 3; ++channel) {
        for (int subset = 0; subset < mode.subsets; ++subset) {
            endpoints[subset][0][channel] = static_cast<int>(bits.take(mode.colorBits));
            endpoints[subset][1][channel] = static_cast<int>(bits.take(mode.colorBits));
        }
    }
    // Modes without alpha read zero bits here; their alpha is set to 255 below.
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
    // At most 1, so each stored value gains one low bit, either the end's own p-bit or its
    // subset's shared one.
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

    // Each partition string gives every texel's subset as a digit.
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
    readIndices(bits, mode.indexBits, anchors, partition, primary);
    int secondary[16];
    // Only modes 4 and 5 fill secondary. It is otherwise never read, since selection 1 exists only
    // in mode 4.
    if (mode.secondaryIndexBits != 0) {
        readIndices(bits, mode.secondaryIndexBits, anchors, partition, secondary);
    }

    // The selection bit moves the colour onto the secondary indices and alpha onto the primary.
    const bool colorFromSecondary = indexSelection == 1;
    // Mode 5's selection is always 0, so its alpha always uses the 2-bit second set. In mode 4,
    // selection 0 gives 2-bit colour and 3-bit alpha indices, and selection 1 the reverse.
    const bool alphaFromSecondary = mode.secondaryIndexBits != 0 && indexSelection == 0;
    const int* colorIndices = colorFromSecondary ? secondary : primary;
    const int* alphaIndices = alphaFromSecondary ? secondary : primary;
    const int* colorWeights = weightsFor(colorFromSecondary ? mode.secondaryIndexBits : mode.indexBits);
    const int* alphaWeights = weightsFor(alphaFromSecondary ? mode.secondaryIndexBits : mode.indexBits);
    for (int texel = 0; texel < 16; ++texel) {
        const int(&ends)[2][4] = endpoints[partition[texel] - '0'];
        const int colorWeight = colorWeights[colorIndices[texel]];
        const int alphaWeight = alphaWeights[alphaIndices[texel]];
        int texelValues[4] = {
            interpolate(ends[0][0], ends[1][0], colorWeight),
            interpolate(ends[0][1], ends[1][1], colorWeight),
            interpolate(ends[0][2], ends[1][2], colorWeight),
            interpolate(ends[0][3], ends[1][3], alphaWeight),
        };
        // Rotation 1, 2 or 3 swaps alpha with red, green or blue.
        if (rotation != 0) {
            // The swap comes after interpolation, so the values built from the alpha end points
            // land in the rotated channel.
            const int swapped = texelValues[rotation - 1];
            texelValues[rotation - 1] = texelValues[3];
            texelValues[3] = swapped;
        }
        unsigned char* out = rgba + 4 * texel;
        for (int channel = 0; channel < 4; ++channel) {
            out[channel] = static_cast<unsigned char>(texelValues[channel]);
        }
    }
}
