#include "bmp/BitFields.h"

#include "LoadFailure.h"

#include <cstddef>
#include <cstring>

namespace glintvale {

namespace {

constexpr int widestTabledField = 16;

int lowestSetBit(std::uint32_t mask)
{
    return mask == 0 ? 0 : __builtin_ctz(mask);
}

bool isContiguous(std::uint32_t mask)
{
    const std::uint32_t shifted = mask >> lowestSetBit(mask);
    return (shifted & (shifted + 1)) == 0;
}

} // namespace

bool checkBitMasks(const BitMasks& masks, int bitsPerPixel)
{
    struct Named {
        const char* name;
        std::uint32_t mask;
    };
    const Named named[] = {{"red", masks.red}, {"green", masks.green}, {"blue", masks.blue}, {"alpha", masks.alpha}};
    const std::uint64_t pixelBits = (std::uint64_t {1} << bitsPerPixel) - 1;
    for (std::size_t i = 0; i < 4; ++i) {
        const Named& channel = named[i];
        if (channel.mask > pixelBits) {
            refuseLoad("the BMP %s mask 0x%08X is wider than the %d-bit pixel", channel.name, channel.mask, bitsPerPixel);
            return false;
        }
        if (!isContiguous(channel.mask)) {
            refuseLoad("the BMP %s mask 0x%08X is not one run of bits", channel.name, channel.mask);
            return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if ((channel.mask & named[j].mask) != 0) {
                refuseLoad("the BMP %s mask 0x%08X overlaps the %s mask 0x%08X", channel.name, channel.mask,
                    named[j].name, named[j].mask);
                return false;
            }
        }
    }
    return true;
}

bool isBlueGreenRedBytes(const BitMasks& masks, int bitsPerPixel)
{
    const std::uint32_t alpha = bitsPerPixel == 32 ? 0xFF000000 : 0;
    return masks.red == 0xFF0000 && masks.green == 0xFF00 && masks.blue == 0xFF && masks.alpha == alpha;
}

BitFieldPixels::Channel::Channel(std::uint32_t mask)
    : shift(lowestSetBit(mask))
    , maximum(mask >> lowestSetBit(mask))
{
    if (maximum != 0 && maximum < (std::uint32_t {1} << widestTabledField)) {
        widened.resize(static_cast<std::size_t>(maximum) + 1);
        for (std::uint32_t field = 0; field <= maximum; ++field) {
            widened[field] = widen(field);
        }
    }
}

// Rounded to the nearest of 0..255; a channel without bits reads 0.
std::uint8_t BitFieldPixels::Channel::widen(std::uint32_t field) const
{
    if (maximum == 0) {
        return 0;
    }
    const std::uint64_t top = maximum;
    return static_cast<std::uint8_t>((field * std::uint64_t {255} + top / 2) / top);
}

BitFieldPixels::BitFieldPixels(const BitMasks& masks, int bitsPerPixel, std::int64_t pixelCount)
    : red(masks.red)
    , green(masks.green)
    , blue(masks.blue)
    , alpha(masks.alpha)
    , hasAlpha(masks.alpha != 0)
    , pixelBytes(bitsPerPixel / 8)
{
    constexpr std::uint32_t values = 1u << 16;
    if (pixelBytes != 2 || pixelCount < values) {
        return;
    }
    wholePixels.resize(values);
    for (std::uint32_t value = 0; value < values; ++value) {
        const unsigned char bytes[4] = {red(value), green(value), blue(value), alpha(value)};
        std::memcpy(&wholePixels[value], bytes, 4);
    }
}

std::uint32_t BitFieldPixels::valueAt(const unsigned char* in) const
{
    std::uint32_t value = in[0] | (in[1] << 8);
    if (pixelBytes >= 3) {
        value |= static_cast<std::uint32_t>(in[2]) << 16;
    }
    if (pixelBytes == 4) {
        value |= static_cast<std::uint32_t>(in[3]) << 24;
    }
    return value;
}

// One load and one store per pixel; with three components the next pixel's store overwrites
// the alpha byte, and the last pixel stores three bytes only.
void BitFieldPixels::decodeThroughTable(const unsigned char* in, unsigned char* out, int width) const
{
    const int components = this->components();
    const int last = width - 1;
    for (int x = 0; x < last; ++x, in += 2, out += components) {
        std::memcpy(out, &wholePixels[valueAt(in)], 4);
    }
    std::memcpy(out, &wholePixels[valueAt(in)], static_cast<std::size_t>(components));
}

void BitFieldPixels::decodeRow(const unsigned char* in, unsigned char* out, int width) const
{
    if (!wholePixels.empty()) {
        decodeThroughTable(in, out, width);
        return;
    }
    const int components = this->components();
    for (int x = 0; x < width; ++x, in += pixelBytes, out += components) {
        const std::uint32_t value = valueAt(in);
        out[0] = red(value);
        out[1] = green(value);
        out[2] = blue(value);
        if (hasAlpha) {
            out[3] = alpha(value);
        }
    }
}

} // namespace glintvale
