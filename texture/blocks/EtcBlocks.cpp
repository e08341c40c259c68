// ETC1 and ETC2 colour blocks: 64 bits read most significant byte first. ETC2 keeps ETC1's
// individual and differential modes and puts T, H and planar blocks where a differential
// base colour would leave its 5-bit range; drivers decode ETC1 blocks the same way.
#include "blocks/BlockDecoders.h"

#include <cstdint>
#include <cstring>

namespace glintvale {

namespace {

// ETC1's intensity modifiers for the two small and two large steps of each table, as
// (small, large); pixel codes 0-3 add small, add large, subtract small, subtract large.
constexpr int intensityModifiers[8][2] = {
    {2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183},
};

// The distances between the paint colours of T and H blocks.
constexpr int paintDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};

std::uint64_t readBigEndian64(const unsigned char* block)
{
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) {
        bits = (bits << 8) | block[i];
    }
    return bits;
}

unsigned field(std::uint64_t bits, int lowest, int count)
{
    return static_cast<unsigned>((bits >> lowest) & ((std::uint64_t {1} << count) - 1));
}

unsigned char clampByte(int value)
{
    return static_cast<unsigned char>(value < 0 ? 0 : value > 255 ? 255 : value);
}

int extend4(unsigned value)
{
    return static_cast<int>(value * 17);
}

int extend5(unsigned value)
{
    return static_cast<int>((value << 3) | (value >> 2));
}

int extend6(unsigned value)
{
    return static_cast<int>((value << 2) | (value >> 4));
}

int extend7(unsigned value)
{
    return static_cast<int>((value << 1) | (value >> 6));
}

struct Color {
    int r, g, b;
};

Color shifted(Color color, int distance)
{
    return {color.r + distance, color.g + distance, color.b + distance};
}

// Texels are numbered down the columns: texel (x, y) is index x * 4 + y, its code's high bit
// in bits 16-31 and its low bit in bits 0-15. Output is row by row.
int pixelCode(std::uint64_t bits, int x, int y)
{
    const int index = x * 4 + y;
    return static_cast<int>((((bits >> (16 + index)) & 1) << 1) | ((bits >> index) & 1));
}

// The four RGBA texels a block's codes select; with punch-through alpha and the opaque bit
// clear, code 2 is transparent black.
struct Palette {
    unsigned char texels[4][4];

    void set(int code, Color color)
    {
        texels[code][0] = clampByte(color.r);
        texels[code][1] = clampByte(color.g);
        texels[code][2] = clampByte(color.b);
        texels[code][3] = 255;
    }

    void makeTransparent(int code)
    {
        texels[code][0] = texels[code][1] = texels[code][2] = texels[code][3] = 0;
    }
};

void writeTexel(unsigned char* rgba, int x, int y, const unsigned char* texel)
{
    std::memcpy(rgba + 4 * (y * 4 + x), texel, 4);
}

Palette subBlockPalette(Color base, unsigned table, bool transparentCodes)
{
    const int small = transparentCodes ? 0 : intensityModifiers[table][0];
    const int large = intensityModifiers[table][1];
    Palette palette;
    palette.set(0, shifted(base, small));
    palette.set(1, shifted(base, large));
    palette.set(2, shifted(base, -small));
    palette.set(3, shifted(base, -large));
    if (transparentCodes) {
        palette.makeTransparent(2);
    }
    return palette;
}

// Individual and differential blocks: two sub-blocks, side by side or (flipped) one above
// the other, each a base colour shifted by its table's modifiers. With punch-through alpha
// and the opaque bit clear, code 2 is transparent and code 0 keeps the base colour.
void decodeSubBlocks(std::uint64_t bits, Color first, Color second, bool transparentCodes, unsigned char* rgba)
{
    const bool flipped = (bits >> 32) & 1;
    const Palette palettes[2] = {subBlockPalette(first, field(bits, 37, 3), transparentCodes),
        subBlockPalette(second, field(bits, 34, 3), transparentCodes)};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const int half = flipped ? y / 2 : x / 2;
            writeTexel(rgba, x, y, palettes[half].texels[pixelCode(bits, x, y)]);
        }
    }
}

// T and H blocks: each texel's code picks one of four paint colours; with punch-through
// alpha and the opaque bit clear, code 2 is transparent instead.
void decodePaintColors(std::uint64_t bits, const Color paint[4], bool transparentCodes, unsigned char* rgba)
{
    Palette palette;
    for (int code = 0; code < 4; ++code) {
        palette.set(code, paint[code]);
    }
    if (transparentCodes) {
        palette.makeTransparent(2);
    }
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            writeTexel(rgba, x, y, palette.texels[pixelCode(bits, x, y)]);
        }
    }
}

void decodeTMode(std::uint64_t bits, bool transparentCodes, unsigned char* rgba)
{
    const Color first = {extend4((field(bits, 59, 2) << 2) | field(bits, 56, 2)), extend4(field(bits, 52, 4)),
        extend4(field(bits, 48, 4))};
    const Color second = {extend4(field(bits, 44, 4)), extend4(field(bits, 40, 4)), extend4(field(bits, 36, 4))};
    const int distance = paintDistances[(field(bits, 34, 2) << 1) | field(bits, 32, 1)];
    const Color paint[4] = {first, shifted(second, distance), second, shifted(second, -distance)};
    decodePaintColors(bits, paint, transparentCodes, rgba);
}

void decodeHMode(std::uint64_t bits, bool transparentCodes, unsigned char* rgba)
{
    const unsigned red1 = field(bits, 59, 4);
    const unsigned green1 = (field(bits, 56, 3) << 1) | field(bits, 52, 1);
    const unsigned blue1 = (field(bits, 51, 1) << 3) | field(bits, 47, 3);
    const unsigned red2 = field(bits, 43, 4);
    const unsigned green2 = field(bits, 39, 4);
    const unsigned blue2 = field(bits, 35, 4);
    // The distance's lowest bit is which base colour is the larger as a 12-bit number.
    const unsigned order = ((red1 << 8) | (green1 << 4) | blue1) >= ((red2 << 8) | (green2 << 4) | blue2) ? 1 : 0;
    const int distance = paintDistances[(field(bits, 34, 1) << 2) | (field(bits, 32, 1) << 1) | order];
    const Color first = {extend4(red1), extend4(green1), extend4(blue1)};
    const Color second = {extend4(red2), extend4(green2), extend4(blue2)};
    const Color paint[4] = {
        shifted(first, distance), shifted(first, -distance), shifted(second, distance), shifted(second, -distance)};
    decodePaintColors(bits, paint, transparentCodes, rgba);
}

// Planar blocks: a colour at the origin, one step right (H) and one step down (V) of the
// block, extrapolated over it; always opaque.
void decodePlanarMode(std::uint64_t bits, unsigned char* rgba)
{
    const Color origin = {extend6(field(bits, 57, 6)), extend7((field(bits, 56, 1) << 6) | field(bits, 49, 6)),
        extend6((field(bits, 48, 1) << 5) | (field(bits, 43, 2) << 3) | field(bits, 39, 3))};
    const Color horizontal = {extend6((field(bits, 34, 5) << 1) | field(bits, 32, 1)), extend7(field(bits, 25, 7)),
        extend6(field(bits, 19, 6))};
    const Color vertical = {extend6(field(bits, 13, 6)), extend7(field(bits, 6, 7)), extend6(field(bits, 0, 6))};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const auto at = [x, y](int o, int h, int v) {
                return clampByte((x * (h - o) + y * (v - o) + 4 * o + 2) >> 2);
            };
            const unsigned char texel[4] = {at(origin.r, horizontal.r, vertical.r),
                at(origin.g, horizontal.g, vertical.g), at(origin.b, horizontal.b, vertical.b), 255};
            writeTexel(rgba, x, y, texel);
        }
    }
}

// A 5-bit base and its signed 3-bit difference.
int differenceSum(std::uint64_t bits, int baseBit)
{
    const int base = static_cast<int>(field(bits, baseBit, 5));
    const int difference = static_cast<int>(field(bits, baseBit - 3, 3));
    return base + (difference >= 4 ? difference - 8 : difference);
}

} // namespace

void decodeEtc2RgbBlock(const unsigned char* block, bool punchThrough, unsigned char* rgba)
{
    const std::uint64_t bits = readBigEndian64(block);
    // Bit 33 is the differential bit, or with punch-through alpha the opaque bit: those
    // blocks have no individual mode.
    const bool bit33 = (bits >> 33) & 1;
    const bool transparentCodes = punchThrough && !bit33;
    if (!punchThrough && !bit33) {
        const Color first = {extend4(field(bits, 60, 4)), extend4(field(bits, 52, 4)), extend4(field(bits, 44, 4))};
        const Color second = {extend4(field(bits, 56, 4)), extend4(field(bits, 48, 4)), extend4(field(bits, 40, 4))};
        decodeSubBlocks(bits, first, second, false, rgba);
        return;
    }
    const int red = differenceSum(bits, 59);
    const int green = differenceSum(bits, 51);
    const int blue = differenceSum(bits, 43);
    if (red < 0 || red > 31) {
        decodeTMode(bits, transparentCodes, rgba);
    } else if (green < 0 || green > 31) {
        decodeHMode(bits, transparentCodes, rgba);
    } else if (blue < 0 || blue > 31) {
        decodePlanarMode(bits, rgba);
    } else {
        const Color first = {extend5(field(bits, 59, 5)), extend5(field(bits, 51, 5)), extend5(field(bits, 43, 5))};
        const Color second = {extend5(static_cast<unsigned>(red)), extend5(static_cast<unsigned>(green)),
            extend5(static_cast<unsigned>(blue))};
        decodeSubBlocks(bits, first, second, transparentCodes, rgba);
    }
}

void decodeEtc2RgbaBlock(const unsigned char* block, unsigned char* rgba)
{
    decodeEtc2RgbBlock(block + 8, false, rgba);
    decodeEacAlpha(block, rgba);
}

} // namespace glintvale
