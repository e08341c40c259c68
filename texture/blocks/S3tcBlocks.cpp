#include "blocks/BlockDecoders.h"

#include "common/ByteOrder.h"

#include <cstdint>
#include <cstring>

namespace glintvale {

namespace {

using Colour = unsigned char[4];

void fromRgb565(unsigned value, Colour out)
{
    // Repeating the top bits fills the low ones, so 31 and 63 become 255.
    const unsigned red = (value >> 11) & 31;
    const unsigned green = (value >> 5) & 63;
    const unsigned blue = value & 31;
    out[0] = static_cast<unsigned char>((red << 3) | (red >> 2));
    out[1] = static_cast<unsigned char>((green << 2) | (green >> 4));
    out[2] = static_cast<unsigned char>((blue << 3) | (blue >> 2));
    out[3] = 255;
}

void mix(const Colour first, int firstWeight, const Colour second, int secondWeight, Colour out)
{
    const int total = firstWeight + secondWeight;
    for (int channel = 0; channel < 3; ++channel) {
        out[channel] = static_cast<unsigned char>((first[channel] * firstWeight + second[channel] * secondWeight) / total);
    }
    out[3] = 255;
}

// The 8-byte colour block. Only BC1 has the three-colour mode (colour 0 <= colour 1), whose
// fourth code is black, transparent where the format has alpha.
enum class ColourModes { bc1Opaque, bc1WithAlpha, fourColoursOnly };

void decodeColours(const unsigned char* block, ColourModes modes, unsigned char* rgba)
{
    const unsigned value0 = readU16(block);
    const unsigned value1 = readU16(block + 2);
    Colour palette[4];
    fromRgb565(value0, palette[0]);
    fromRgb565(value1, palette[1]);
    if (modes == ColourModes::fourColoursOnly || value0 > value1) {
        mix(palette[0], 2, palette[1], 1, palette[2]);
        mix(palette[0], 1, palette[1], 2, palette[3]);
    } else {
        mix(palette[0], 1, palette[1], 1, palette[2]);
        const unsigned char alpha = modes == ColourModes::bc1WithAlpha ? 0 : 255;
        const Colour black = {0, 0, 0, alpha};
        std::memcpy(palette[3], black, 4);
    }
    const std::uint32_t indices = readU32(block + 4);
    for (int i = 0; i < 16; ++i) {
        std::memcpy(rgba + 4 * i, palette[(indices >> (2 * i)) & 3], 4);
    }
}

// DXT3: sixteen 4-bit alpha values, the first texel in the low nibble.
void decodeExplicitAlpha(const unsigned char* block, unsigned char* rgba)
{
    for (int i = 0; i < 16; ++i) {
        rgba[4 * i + 3] = static_cast<unsigned char>(((block[i / 2] >> (4 * (i % 2))) & 15) * 17);
    }
}

} // namespace

void decodeBc1Block(const unsigned char* block, bool hasAlpha, unsigned char* rgba)
{
    decodeColours(block, hasAlpha ? ColourModes::bc1WithAlpha : ColourModes::bc1Opaque, rgba);
}

void decodeBc2Block(const unsigned char* block, unsigned char* rgba)
{
    decodeColours(block + 8, ColourModes::fourColoursOnly, rgba);
    decodeExplicitAlpha(block, rgba);
}

void decodeBc3Block(const unsigned char* block, unsigned char* rgba)
{
    decodeColours(block + 8, ColourModes::fourColoursOnly, rgba);
    // The alpha block is laid out as an unsigned BC4 block.
    decodeRgtcChannel(block, false, rgba, 3);
}

} // namespace glintvale
