// EAC channel blocks: a base value, a multiplier and one of sixteen modifier tables, then a
// 3-bit code per texel, 64 bits read most significant byte first. ETC2 RGBA8 carries one as
// 8-bit alpha; R11 and RG11 are one or two 11-bit channels.
#include "blocks/BlockDecoders.h"

#include <cstdint>

namespace glintvale {

namespace {

constexpr int modifierTables[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14},
    {-3, -7, -10, -13, 2, 6, 9, 12},
    {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12},
    {-3, -6, -8, -12, 2, 5, 7, 11},
    {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10},
    {-3, -5, -8, -11, 2, 4, 7, 10},
    {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},
    {-2, -4, -8, -10, 1, 3, 7, 9},
    {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},
    {-1, -2, -3, -10, 0, 1, 2, 9},
    {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8},
};

struct ChannelBlock {
    int base;       // the first byte, unsigned or two's complement
    int multiplier; // 0-15
    const int* modifiers;
    std::uint64_t codes; // 16 codes of 3 bits, texel 0's highest
};

ChannelBlock readChannelBlock(const unsigned char* block, bool isSigned)
{
    std::uint64_t codes = 0;
    for (int i = 2; i < 8; ++i) {
        codes = (codes << 8) | block[i];
    }
    return {isSigned ? static_cast<std::int8_t>(block[0]) : block[0], block[1] >> 4, modifierTables[block[1] & 15],
        codes};
}

// Texels are numbered down the columns (texel (x, y) is x * 4 + y); out is row by row.
template <typename ToByte>
void writeCodes(const ChannelBlock& channel, unsigned char* rgba, int component, ToByte toByte)
{
    for (int index = 0; index < 16; ++index) {
        const int modifier = channel.modifiers[(channel.codes >> (45 - 3 * index)) & 7];
        const int x = index / 4;
        const int y = index % 4;
        rgba[4 * (y * 4 + x) + component] = toByte(modifier);
    }
}

int clamp(int value, int low, int high)
{
    return value < low ? low : value > high ? high : value;
}

} // namespace

void decodeEacAlpha(const unsigned char* block, unsigned char* rgba)
{
    const ChannelBlock channel = readChannelBlock(block, false);
    writeCodes(channel, rgba, 3, [&channel](int modifier) {
        return static_cast<unsigned char>(clamp(channel.base + modifier * channel.multiplier, 0, 255));
    });
}

// 11-bit values: the base is scaled by 8 and a multiplier of 0 counts as 1/8. Unsigned values
// (0..2047) round to the nearest byte; signed ones (-1023..1023, -1024 read as -1023) are laid
// onto 0..255 as signed RGTC is (-1 is 0, 0 is 128, 1 is 255), rounded once.
void decodeEacChannel(const unsigned char* block, bool isSigned, unsigned char* rgba, int component)
{
    const ChannelBlock channel = readChannelBlock(block, isSigned);
    if (isSigned) {
        const int base = channel.base < -127 ? -127 : channel.base;
        writeCodes(channel, rgba, component, [&channel, base](int modifier) {
            const int step = channel.multiplier == 0 ? modifier : modifier * channel.multiplier * 8;
            const int value = clamp(base * 8 + step, -1023, 1023);
            return static_cast<unsigned char>(((value + 1023) * 510 + 2046) / 4092);
        });
        return;
    }
    writeCodes(channel, rgba, component, [&channel](int modifier) {
        const int step = channel.multiplier == 0 ? modifier : modifier * channel.multiplier * 8;
        const int value = clamp(channel.base * 8 + 4 + step, 0, 2047);
        return static_cast<unsigned char>((value * 255 + 1023) / 2047);
    });
}

void decodeEacR11Block(const unsigned char* block, bool isSigned, unsigned char* rgba)
{
    decodeEacChannel(block, isSigned, rgba, 0);
    for (int texel = 0; texel < 16; ++texel) {
        unsigned char* out = rgba + 4 * texel;
        out[1] = out[0];
        out[2] = out[0];
        out[3] = 255;
    }
}

void decodeEacRg11Block(const unsigned char* block, bool isSigned, unsigned char* rgba)
{
    decodeEacChannel(block, isSigned, rgba, 0);
    decodeEacChannel(block + 8, isSigned, rgba, 1);
    // Blue is the absent channel's zero: 128 where the signed values are laid onto 0..255.
    const unsigned char blue = isSigned ? 128 : 0;
    for (int texel = 0; texel < 16; ++texel) {
        rgba[4 * texel + 2] = blue;
        rgba[4 * texel + 3] = 255;
    }
}

} // namespace glintvale
