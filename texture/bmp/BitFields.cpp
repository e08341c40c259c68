/*
 * Reads pixels whose channels lie in bit masks. The constructor keeps one MaskedChannel per mask
 * and, for 2-byte pixels in pictures of at least 65536 pixels, precomputes the SourcePixel of
 * every 16-bit value. decodeRow then reads each little-endian value and either looks it up or
 * extracts its channels, passing the pixels to storePixels.
 */
#include "bmp/BitFields.h"

#include "pixels/PixelStore.h"

namespace glintvale {

bool isBlueGreenRedBytes(const BitMasks& masks, int bitsPerPixel)
{
    // 32-bit pixels match only with alpha in the top byte, and 24-bit pixels only with no alpha
    // mask.
    const std::uint32_t alpha = bitsPerPixel == 32 ? 0xFF000000 : 0;
    return masks.red == 0xFF0000 && masks.green == 0xFF00 && masks.blue == 0xFF && masks.alpha == alpha;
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
    // Building the table costs 65536 pixelOf calls, so it is built only when at least that many
    // pixels will be decoded.
    if (pixelBytes != 2 || pixelCount < values) {
        return;
    }
    wholePixels.resize(values);
    for (std::uint32_t value = 0; value < values; ++value) {
        wholePixels[value] = pixelOf(value);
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

SourcePixel BitFieldPixels::pixelOf(std::uint32_t value) const
{
    return {red(value), green(value), blue(value), alpha(value)};
}

void BitFieldPixels::decodeRow(const unsigned char* in, unsigned char* out, int width) const
{
    const int components = this->components();
    if (!wholePixels.empty()) {
        // Each 2-byte value indexes the table directly.
        storePixels(out, width, components, [this, in](int x) { return wholePixels[valueAt(in + 2 * x)]; });
        return;
    }
    const int bytes = pixelBytes;
    storePixels(out, width, components, [this, in, bytes](int x) { return pixelOf(valueAt(in + bytes * x)); });
}

} // namespace glintvale
