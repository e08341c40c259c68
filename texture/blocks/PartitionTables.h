// The partition shapes and anchor texels that BC6H and BC7 share, and their interpolation
// weights. A block with a partition number splits its 16 texels into two or three subsets;
// each subset's anchor texel stores its index with one bit fewer.
#pragma once

namespace glintvale {

extern const char twoSubsetPartitions[64][17];
extern const char threeSubsetPartitions[64][17];

// The anchor of subset 0 is always texel 0.
extern const unsigned char twoSubsetSecondAnchors[64];
extern const unsigned char threeSubsetSecondAnchors[64];
extern const unsigned char threeSubsetThirdAnchors[64];

// Interpolation weights out of 64 for 2-, 3- and 4-bit indices.
constexpr int twoBitWeights[4] = {0, 21, 43, 64};
constexpr int threeBitWeights[8] = {0, 9, 18, 27, 37, 46, 55, 64};
constexpr int fourBitWeights[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};

inline const int* weightsFor(int indexBits)
{
    return indexBits == 2 ? twoBitWeights : indexBits == 3 ? threeBitWeights : fourBitWeights;
}

inline int interpolate(int first, int second, int weight)
{
    return (first * (64 - weight) + second * weight + 32) >> 6;
}

} // namespace glintvale
