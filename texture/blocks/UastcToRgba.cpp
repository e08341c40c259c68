// UASTC blocks decoded straight to texels, as libastcenc shows their lossless ASTC repack:
// end points unquantized to 8 bits and widened to 16, weights unquantized to 0..64, the two
// interpolated and the 16-bit result brought to 8 bits as libastcenc does.
#include "blocks/UastcBlocks.h"
#include "blocks/UastcLayout.h"

#include <cstring>

namespace glintvale {

namespace {

// ASTC's weights out of 64 for plain-bit weight ranges of 1 to 5 bits.
constexpr unsigned char weights1[2] = {0, 64};
constexpr unsigned char weights2[4] = {0, 21, 43, 64};
constexpr unsigned char weights3[8] = {0, 9, 18, 27, 37, 46, 55, 64};
constexpr unsigned char weights4[16] = {0, 4, 8, 12, 17, 21, 25, 29, 35, 39, 43, 47, 52, 56, 60, 64};
constexpr unsigned char weights5[32] = {
    0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 34, 36, 38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 58, 60, 62, 64};
constexpr const unsigned char* weightTables[6] = {nullptr, weights1, weights2, weights3, weights4, weights5};

constexpr unsigned char errorColor[4] = {255, 0, 255, 255};

// libastcenc's 8-bit result for a 16-bit UNORM value: the value as a half float whose mantissa
// is truncated (n / 65536, but 65535 as 1), then scaled to 255 and rounded.
struct ToEightBits {
    unsigned char of[65536];
};

const ToEightBits& toEightBits()
{
    static const ToEightBits table = [] {
        ToEightBits made {};
        for (int value = 0; value < 65536; ++value) {
            int kept = value;
            int top = 15;
            while (top > 0 && (value >> top) == 0) {
                --top;
            }
            if (top > 10) {
                kept = (value >> (top - 10)) << (top - 10);
            }
            const float unit = value == 65535 ? 1.0f : static_cast<float>(kept) / 65536.0f;
            made.of[value] = static_cast<unsigned char>(static_cast<int>(unit * 255.0f + 0.5f));
        }
        return made;
    }();
    return table;
}

// One channel between end points widened to 16 bits (value * 257), as ASTC's LDR profile.
inline int interpolate(int low, int high, int weight)
{
    return ((low * 257) * (64 - weight) + (high * 257) * weight + 32) >> 6;
}

} // namespace

void uastcToRgba(const unsigned char* uastc, unsigned char* rgba)
{
    UastcBlock block;
    if (!unpackUastc(uastc, block)) {
        for (int texel = 0; texel < 16; ++texel) {
            std::memcpy(rgba + 4 * texel, errorColor, 4);
        }
        return;
    }
    if (block.solid) {
        for (int texel = 0; texel < 16; ++texel) {
            std::memcpy(rgba + 4 * texel, block.solidColor, 4);
        }
        return;
    }
    const UastcMode& mode = *block.layout;
    const unsigned char* weights = weightTables[mode.weightBits];
    const ToEightBits& eightBits = toEightBits();
    const int levels = 1 << mode.weightBits;
    // Every subset's texel for each weight index, as RGBA: fewer interpolations than one per
    // texel for all but the 5-bit mode. In dual-plane blocks (one subset) the channel the CCS
    // names takes the second plane's index, and its values sit in palettes[1].
    unsigned char palettes[3][32][4];
    for (int subset = 0; subset < mode.subsets; ++subset) {
        // The subset's end points on the 0..255 scale as RGBA: luminance as grey, RGB opaque.
        const int* values = block.endpoints + subset * mode.components * 2;
        int ends[2][4];
        for (int end = 0; end < 2; ++end) {
            int* color = ends[end];
            for (int c = 0; c < mode.components; ++c) {
                color[c] = unquantizeEndpoint(mode.endpointRange, values[c * 2 + end]);
            }
            if (mode.components == 2) {
                color[3] = color[1];
                color[1] = color[2] = color[0];
            } else if (mode.components == 3) {
                color[3] = 255;
            }
        }
        for (int index = 0; index < levels; ++index) {
            for (int c = 0; c < 4; ++c) {
                palettes[subset][index][c] = eightBits.of[interpolate(ends[0][c], ends[1][c], weights[index])];
            }
        }
    }
    if (mode.planes == 2) {
        for (int texel = 0; texel < 16; ++texel) {
            std::memcpy(rgba + 4 * texel, palettes[0][block.weights[texel * 2]], 4);
            rgba[4 * texel + block.ccs] = palettes[0][block.weights[texel * 2 + 1]][block.ccs];
        }
        return;
    }
    for (int texel = 0; texel < 16; ++texel) {
        const int subset = block.subsetOf != nullptr ? block.subsetOf[texel] : 0;
        std::memcpy(rgba + 4 * texel, palettes[subset][block.weights[texel]], 4);
    }
}

} // namespace glintvale
