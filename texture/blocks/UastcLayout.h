// A UASTC LDR 4x4 block unpacked: its mode, partition, quantized end points and weight
// indices, ready to be repacked as ASTC or BC7.
#pragma once

namespace glintvale {

// A mode's fields: the ASTC colour endpoint mode, how its end points and weights are
// quantized and how its texels split.
struct UastcMode {
    int cem;           // 4 (luminance and alpha), 8 (RGB) or 12 (RGBA)
    int components;    // 2, 3 or 4 per end point
    int subsets;       // 1 to 3
    int planes;        // 2: a second weight per texel for the channel the CCS field names
    int weightBits;    // 1 to 5, plain bits
    int endpointRange; // an ISE range, 7 to 20
    int bc7Mode;       // the BC7 mode its blocks become
};

// How an ISE range stores each value: plain bits, with a trit or with a quint on top.
struct IseRange {
    int bits;
    int trits;
    int quints;
};

IseRange iseRange(int range);

// A quantized end point value of an ISE range on the 0..255 scale.
int unquantizeEndpoint(int range, int value);

// Fields a mode lacks keep their defaults; end points and weights past the mode's count are
// left unset.
struct UastcBlock {
    int mode = -1;
    bool solid = false;            // mode 8: one RGBA colour
    unsigned char solidColor[4] = {};
    const UastcMode* layout = nullptr;
    int endpoints[18];             // quantized, in ASTC order: RL RH GL GH BL BH (AL AH), per subset
    int weights[32];               // per texel, both planes interleaved in dual-plane modes
    int ccs = 0;                   // the channel of the second plane
    const unsigned char* subsetOf = nullptr; // per texel, ASTC's subset numbers; null for one subset
    int astcSeed = 0;              // the ASTC partition index
    int bc7Partition = 0;          // the BC7 partition with the same shape
    // BC7 subset -> ASTC subset whose end points it takes.
    unsigned char bc7Subset[3] = {0, 1, 2};
};

// Fills `out`, a UastcBlock just made. False for a block that is not valid UASTC: the reserved
// mode, a partition past its table or end point digits past their range.
bool unpackUastc(const unsigned char* block, UastcBlock& out);

} // namespace glintvale
