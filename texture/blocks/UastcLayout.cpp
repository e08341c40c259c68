#include "blocks/UastcLayout.h"

#include "blocks/BlockBits.h"

namespace glintvale {

namespace {

constexpr UastcMode modes[19] = {
    {8, 3, 1, 1, 4, 19, 6},
    {8, 3, 1, 1, 2, 20, 3},
    {8, 3, 2, 1, 3, 8, 1},
    {8, 3, 3, 1, 2, 7, 2},
    {8, 3, 2, 1, 2, 12, 3},
    {8, 3, 1, 1, 3, 20, 6},
    {8, 3, 1, 2, 2, 18, 5},
    {8, 3, 2, 1, 2, 12, 2},
    {0, 4, 0, 0, 0, 0, 5}, // solid colour
    {12, 4, 2, 1, 2, 8, 7},
    {12, 4, 1, 1, 4, 13, 6},
    {12, 4, 1, 2, 2, 13, 5},
    {12, 4, 1, 1, 3, 19, 6},
    {12, 4, 1, 2, 1, 20, 5},
    {12, 4, 1, 1, 2, 20, 6},
    {4, 2, 1, 1, 4, 20, 6},
    {4, 2, 2, 1, 2, 20, 7},
    {4, 2, 1, 2, 2, 20, 5},
    {8, 3, 1, 1, 5, 11, 6},
};

// The mode is a prefix code read from bit 0: {code, length} for modes 0 to 19 (19 reserved).
constexpr unsigned char modeCodes[20][2] = {
    {0x1, 4}, {0x35, 6}, {0x1D, 5}, {0x3, 5}, {0x13, 5}, {0xB, 5}, {0x1B, 5}, {0x7, 5}, {0x17, 5}, {0xF, 5},
    {0x2, 3}, {0x0, 2}, {0x6, 3}, {0x1F, 5}, {0xD, 5}, {0x5, 7}, {0x15, 6}, {0x25, 6}, {0x9, 4}, {0x45, 7},
};

// Hint fields between the mode and the partition: BC1 hints (modes without them: 8, 10-12
// lack the second), ETC1 flip, differential and two tables, an ETC1 bias (not in 10-12) and
// the ETC2 alpha hints of the alpha modes 9-17.
int hintBits(int mode)
{
    const bool noSecondBc1Hint = mode >= 10 && mode <= 12;
    const bool alpha = mode >= 9 && mode <= 17;
    return 1 + (noSecondBc1Hint ? 0 : 1) + 8 + (noSecondBc1Hint ? 0 : 5) + (alpha ? 8 : 0);
}

constexpr IseRange ranges[21] = {
    {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {0, 0, 1}, {1, 1, 0}, {3, 0, 0}, {1, 0, 1}, {2, 1, 0}, {4, 0, 0}, {2, 0, 1},
    {3, 1, 0}, {5, 0, 0}, {3, 0, 1}, {4, 1, 0}, {6, 0, 0}, {4, 0, 1}, {5, 1, 0}, {7, 0, 0}, {5, 0, 1}, {6, 1, 0},
    {8, 0, 0},
};

struct TwoSubsetPattern {
    unsigned char bc7;
    unsigned short astcSeed;
    bool invert; // BC7's subset numbers are ASTC's swapped
};

constexpr TwoSubsetPattern twoSubsetPatterns[30] = {
    {0, 28, false}, {1, 20, false}, {2, 16, true}, {3, 29, false}, {4, 91, true}, {5, 9, false},
    {6, 107, true}, {7, 72, true}, {8, 149, false}, {9, 204, true}, {10, 50, false}, {11, 114, true},
    {12, 496, true}, {13, 17, true}, {14, 78, false}, {15, 39, true}, {17, 252, true}, {18, 828, true},
    {19, 43, false}, {20, 156, false}, {21, 116, false}, {22, 210, true}, {23, 476, true}, {24, 273, false},
    {25, 684, true}, {26, 359, false}, {29, 246, true}, {32, 195, true}, {33, 694, true}, {52, 524, true},
};

constexpr unsigned char twoSubsetTexels[30][16] = {
    {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1}, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1},
    {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 0, 0}, {0, 0, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 0, 1, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1}, {1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0},
    {1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0},
    {1, 0, 0, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 0, 1},
    {0, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0}, {0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 0}, {1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 1, 1},
    {1, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 1, 0}, {0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0},
    {1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 0, 1, 1}, {0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0},
    {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}, {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0},
    {1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0}, {1, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 0},
};

struct ThreeSubsetPattern {
    unsigned char bc7;
    unsigned short astcSeed;
    unsigned char permutation; // row of threeSubsetPermutations: ASTC subset -> BC7 subset
};

constexpr ThreeSubsetPattern threeSubsetPatterns[11] = {
    {4, 260, 0}, {8, 74, 5}, {9, 32, 5}, {10, 156, 2}, {11, 183, 2}, {12, 15, 0}, {13, 745, 4}, {20, 0, 1},
    {35, 335, 1}, {36, 902, 5}, {57, 254, 0},
};

constexpr unsigned char threeSubsetPermutations[6][3] = {
    {0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}, {0, 2, 1}, {1, 0, 2},
};

constexpr unsigned char threeSubsetTexels[11][16] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 1, 1, 2, 2}, {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 2, 2, 2, 2},
    {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2}, {1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 1, 2, 0, 1, 1, 2, 0, 1, 1, 2, 0, 1, 1, 2, 0}, {0, 1, 1, 2, 0, 1, 1, 2, 0, 1, 1, 2, 0, 1, 1, 2},
    {0, 2, 1, 1, 0, 2, 1, 1, 0, 2, 1, 1, 0, 2, 1, 1}, {2, 0, 0, 0, 2, 0, 0, 0, 2, 1, 1, 1, 2, 1, 1, 1},
    {2, 0, 1, 2, 2, 0, 1, 2, 2, 0, 1, 2, 2, 0, 1, 2}, {1, 1, 1, 1, 0, 0, 0, 0, 2, 2, 2, 2, 1, 1, 1, 1},
    {0, 0, 2, 2, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 2, 2},
};

// Mode 7: two ASTC subsets shown by a three-subset BC7 shape, two of whose subsets share end
// points. `merge` says which: its high bits pick the BC7 subsets that form ASTC subset 0
// ({0, 1}, {0} or {0, 2}), its low bit swaps the two.
struct MergedPattern {
    unsigned char bc7;
    unsigned short astcSeed;
    unsigned char merge;
};

constexpr MergedPattern mergedPatterns[19] = {
    {10, 36, 4}, {11, 48, 4}, {0, 61, 3}, {2, 137, 4}, {8, 161, 5}, {13, 183, 4}, {1, 226, 2},
    {33, 281, 2}, {40, 302, 3}, {20, 307, 4}, {21, 479, 0}, {58, 495, 3}, {3, 593, 0}, {32, 594, 2},
    {59, 605, 1}, {34, 799, 3}, {20, 812, 1}, {14, 988, 4}, {31, 993, 3},
};

constexpr unsigned char mergedTexels[19][16] = {
    {0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0},
    {1, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1}, {0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0},
    {0, 0, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 1, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1},
    {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0}, {0, 1, 1, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 1, 1, 1, 0}, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0},
    {0, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0}, {1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 0, 1, 0, 0, 0},
    {1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0},
};

int mergedSubset(int bc7Subset, int merge)
{
    int subset;
    switch (merge >> 1) {
    case 0: subset = bc7Subset <= 1 ? 0 : 1; break;
    case 1: subset = bc7Subset == 0 ? 0 : 1; break;
    default: subset = bc7Subset == 0 || bc7Subset == 2 ? 0 : 1; break;
    }
    return (merge & 1) != 0 ? 1 - subset : subset;
}

struct ModeTable {
    signed char byLowBits[128];
};

constexpr ModeTable makeModeTable()
{
    ModeTable table {};
    for (int bits = 0; bits < 128; ++bits) {
        for (int mode = 0; mode < 20; ++mode) {
            if ((bits & ((1 << modeCodes[mode][1]) - 1)) == modeCodes[mode][0]) {
                table.byLowBits[bits] = static_cast<signed char>(mode);
            }
        }
    }
    return table;
}

constexpr ModeTable modeTable = makeModeTable();

int digitsBits(int count, bool trits)
{
    static constexpr int tritGroupBits[6] = {0, 2, 4, 5, 7, 8};
    static constexpr int quintGroupBits[4] = {0, 3, 5, 7};
    return trits ? tritGroupBits[count] : quintGroupBits[count];
}

// Trits or quints are sent first, each group of 5 (3) as one base-3 (base-5) number, then the
// low bits of every value. False when a group's number is past its digits' reach.
bool readEndpoints(BlockBits& bits, int range, int count, int* out)
{
    const IseRange& ise = ranges[range];
    const int groupSize = ise.trits != 0 ? 5 : 3;
    const int base = ise.trits != 0 ? 3 : 5;
    int high[18] = {};
    if (ise.trits != 0 || ise.quints != 0) {
        for (int first = 0; first < count; first += groupSize) {
            const int inGroup = count - first < groupSize ? count - first : groupSize;
            unsigned group = bits.take(digitsBits(inGroup, ise.trits != 0));
            unsigned reach = 1;
            for (int i = 0; i < inGroup; ++i) {
                reach *= static_cast<unsigned>(base);
            }
            if (group >= reach) {
                return false;
            }
            for (int i = 0; i < inGroup; ++i) {
                high[first + i] = static_cast<int>(group % base);
                group /= base;
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        out[i] = static_cast<int>(bits.take(ise.bits)) | (high[i] << ise.bits);
    }
    return true;
}

// Each subset's first texel stores its weights with the top bit, always 0, left out.
void readWeights(BlockBits& bits, const UastcBlock& block, const unsigned char anchors[3], int* out)
{
    const UastcMode& mode = *block.layout;
    for (int texel = 0; texel < 16; ++texel) {
        const int subset = block.subsetOf != nullptr ? block.subsetOf[texel] : 0;
        const int width = anchors[subset] == texel ? mode.weightBits - 1 : mode.weightBits;
        for (int plane = 0; plane < mode.planes; ++plane) {
            out[texel * mode.planes + plane] = static_cast<int>(bits.take(width));
        }
    }
}

// The partition's fields; false when the pattern number is past its table.
bool readPartition(BlockBits& bits, int mode, UastcBlock& out)
{
    if (mode == 3) {
        const unsigned pattern = bits.take(4);
        if (pattern >= 11) {
            return false;
        }
        out.subsetOf = threeSubsetTexels[pattern];
        out.astcSeed = threeSubsetPatterns[pattern].astcSeed;
        out.bc7Partition = threeSubsetPatterns[pattern].bc7;
        const unsigned char* toBc7 = threeSubsetPermutations[threeSubsetPatterns[pattern].permutation];
        for (int astc = 0; astc < 3; ++astc) {
            out.bc7Subset[toBc7[astc]] = static_cast<unsigned char>(astc);
        }
        return true;
    }
    const unsigned pattern = bits.take(5);
    if (mode == 7) {
        if (pattern >= 19) {
            return false;
        }
        out.subsetOf = mergedTexels[pattern];
        out.astcSeed = mergedPatterns[pattern].astcSeed;
        out.bc7Partition = mergedPatterns[pattern].bc7;
        for (int bc7 = 0; bc7 < 3; ++bc7) {
            out.bc7Subset[bc7] = static_cast<unsigned char>(mergedSubset(bc7, mergedPatterns[pattern].merge));
        }
        return true;
    }
    if (pattern >= 30) {
        return false;
    }
    out.subsetOf = twoSubsetTexels[pattern];
    out.astcSeed = twoSubsetPatterns[pattern].astcSeed;
    out.bc7Partition = twoSubsetPatterns[pattern].bc7;
    const bool invert = twoSubsetPatterns[pattern].invert;
    out.bc7Subset[0] = invert ? 1 : 0;
    out.bc7Subset[1] = invert ? 0 : 1;
    return true;
}

// ASTC's unquantization of an end point value: the digit scaled, the low bits spread over the
// rest, mirrored by the lowest bit.
constexpr int unquantizeByFormula(int range, int value)
{
    const IseRange ise = ranges[range];
    if (ise.trits == 0 && ise.quints == 0) {
        // Bit replication of the value's ise.bits bits up to 8.
        int result = value << (8 - ise.bits);
        for (int shift = ise.bits; shift < 8; shift += ise.bits) {
            result |= result >> shift;
        }
        return result & 0xFF;
    }
    const int low = value & ((1 << ise.bits) - 1);
    const int digit = value >> ise.bits;
    const int a = (low & 1) != 0 ? 0x1FF : 0;
    const int b = (low >> 1) & 1;
    const int c = (low >> 2) & 1;
    const int d = (low >> 3) & 1;
    const int e = (low >> 4) & 1;
    const int f = (low >> 5) & 1;
    int spread = 0;
    int scale = 0;
    if (ise.trits != 0) {
        switch (ise.bits) {
        case 1: scale = 204; break;
        case 2: scale = 93; spread = (b << 8) | (b << 4) | (b << 2) | (b << 1); break;
        case 3: scale = 44; spread = (c << 8) | (b << 7) | (c << 3) | (b << 2) | (c << 1) | b; break;
        case 4: scale = 22; spread = (d << 8) | (c << 7) | (b << 6) | (d << 2) | (c << 1) | b; break;
        case 5: scale = 11; spread = (e << 8) | (d << 7) | (c << 6) | (b << 5) | (e << 1) | d; break;
        default: scale = 5; spread = (f << 8) | (e << 7) | (d << 6) | (c << 5) | (b << 4) | f; break;
        }
    } else {
        switch (ise.bits) {
        case 1: scale = 113; break;
        case 2: scale = 54; spread = (b << 8) | (b << 3) | (b << 2); break;
        case 3: scale = 26; spread = (c << 8) | (b << 7) | (c << 2) | (b << 1) | c; break;
        case 4: scale = 13; spread = (d << 8) | (c << 7) | (b << 6) | (d << 1) | c; break;
        default: scale = 6; spread = (e << 8) | (d << 7) | (c << 6) | (b << 5) | e; break;
        }
    }
    const int mixed = (digit * scale + spread) ^ a;
    return (a & 0x80) | (mixed >> 2);
}

struct EndpointTables {
    unsigned char of[21][256];
};

constexpr EndpointTables makeEndpointTables()
{
    EndpointTables tables {};
    for (int range = 0; range < 21; ++range) {
        const IseRange ise = ranges[range];
        const int levels = (1 << ise.bits) * (ise.trits != 0 ? 3 : ise.quints != 0 ? 5 : 1);
        for (int value = 0; value < levels; ++value) {
            tables.of[range][value] = static_cast<unsigned char>(unquantizeByFormula(range, value));
        }
    }
    return tables;
}

constexpr EndpointTables endpointTables = makeEndpointTables();

} // namespace

IseRange iseRange(int range)
{
    return ranges[range];
}

int unquantizeEndpoint(int range, int value)
{
    return endpointTables.of[range][value];
}

bool unpackUastc(const unsigned char* block, UastcBlock& out)
{
    const int mode = modeTable.byLowBits[block[0] & 0x7F];
    if (mode == 19) {
        return false;
    }
    out.mode = mode;
    out.layout = &modes[mode];
    BlockBits bits(block);
    bits.skip(modeCodes[mode][1]);
    if (mode == 8) {
        out.solid = true;
        for (unsigned char& channel : out.solidColor) {
            channel = static_cast<unsigned char>(bits.take(8));
        }
        return true;
    }
    const UastcMode& layout = modes[mode];
    bits.skip(hintBits(mode));
    unsigned char anchors[3] = {0, 0, 0};
    if (layout.subsets > 1) {
        if (!readPartition(bits, mode, out)) {
            return false;
        }
        // A subset's anchor is its first texel.
        for (int texel = 15; texel >= 0; --texel) {
            anchors[out.subsetOf[texel]] = static_cast<unsigned char>(texel);
        }
    }
    if (layout.planes == 2) {
        // The dual-plane luminance-alpha mode always gives alpha its own plane.
        out.ccs = layout.cem == 4 ? 3 : static_cast<int>(bits.take(2));
    }
    if (!readEndpoints(bits, layout.endpointRange, layout.components * 2 * layout.subsets, out.endpoints)) {
        return false;
    }
    readWeights(bits, out, anchors, out.weights);
    return true;
}

} // namespace glintvale
