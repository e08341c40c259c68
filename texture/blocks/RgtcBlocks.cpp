// BC4 and BC5 (RGTC): one or two 8-byte channel blocks, each two end points and sixteen
// 3-bit codes between them.
#include "blocks/BlockDecoders.h"
#include "blocks/SignedChannel.h"

#include <cstdint>

namespace glintvale {

namespace {

// The eight values a channel block's codes select, as 8-bit output. Interpolated values are
// truncated, as Mesa and Pillow decode them.
void unsignedPalette(const unsigned char* block, int palette[8])
{
    const int first = block[0];
    const int second = block[1];
    palette[0] = first;
    palette[1] = second;
    if (first > second) {
        for (int code = 2; code < 8; ++code) {
            palette[code] = ((8 - code) * first + (code - 1) * second) / 7;
        }
    } else {
        for (int code = 2; code < 6; ++code) {
            palette[code] = ((6 - code) * first + (code - 1) * second) / 5;
        }
        palette[6] = 0;
        palette[7] = 255;
    }
}

// Signed blocks compare their raw end points but interpolate with -128 read as -127 (both
// are -1).
void signedPalette(const unsigned char* block, int palette[8])
{
    const int rawFirst = static_cast<std::int8_t>(block[0]);
    const int rawSecond = static_cast<std::int8_t>(block[1]);
    const int first = rawFirst < -127 ? -127 : rawFirst;
    const int second = rawSecond < -127 ? -127 : rawSecond;
    palette[0] = signedToByte(first, 1);
    palette[1] = signedToByte(second, 1);
    if (rawFirst > rawSecond) {
        for (int code = 2; code < 8; ++code) {
            palette[code] = signedToByte((8 - code) * first + (code - 1) * second, 7);
        }
    } else {
        for (int code = 2; code < 6; ++code) {
            palette[code] = signedToByte((6 - code) * first + (code - 1) * second, 5);
        }
        palette[6] = 0;
        palette[7] = 255;
    }
}

} // namespace

void decodeRgtcChannel(const unsigned char* block, bool isSigned, unsigned char* rgba, int channel)
{
    int palette[8];
    if (isSigned) {
        signedPalette(block, palette);
    } else {
        unsignedPalette(block, palette);
    }
    std::uint64_t codes = 0;
    for (int i = 7; i >= 2; --i) {
        codes = (codes << 8) | block[i];
    }
    for (int texel = 0; texel < 16; ++texel, codes >>= 3) {
        rgba[4 * texel + channel] = static_cast<unsigned char>(palette[codes & 7]);
    }
}

void decodeBc4Block(const unsigned char* block, bool isSigned, unsigned char* rgba)
{
    decodeRgtcChannel(block, isSigned, rgba, 0);
    for (int texel = 0; texel < 16; ++texel) {
        unsigned char* out = rgba + 4 * texel;
        out[1] = out[0];
        out[2] = out[0];
        out[3] = 255;
    }
}

void decodeBc5Block(const unsigned char* block, bool isSigned, unsigned char* rgba)
{
    decodeRgtcChannel(block, isSigned, rgba, 0);
    decodeRgtcChannel(block + 8, isSigned, rgba, 1);
    // Blue is not stored: zero, which signed blocks show as their signed zero.
    const unsigned char blue = isSigned ? signedZeroByte : 0;
    for (int texel = 0; texel < 16; ++texel) {
        rgba[4 * texel + 2] = blue;
        rgba[4 * texel + 3] = 255;
    }
}

} // namespace glintvale
