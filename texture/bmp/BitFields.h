// Pixels whose channels lie in bit masks of a 16-, 24- or 32-bit little-endian value, as
// bit-field bitmaps and 16-bit bitmaps store them, each channel widened to the nearest step.
#pragma once

#include "SourcePixel.h"
#include "common/MaskedChannel.h"

#include <cstdint>
#include <vector>

namespace glintvale {

// Masks that store whole bytes blue, green, red (and alpha in the fourth byte of 32 bits):
// what 24- and 32-bit pixels without masks hold, so they decode the same way.
bool isBlueGreenRedBytes(const BitMasks& masks, int bitsPerPixel);

class BitFieldPixels {
public:
    // masks must have passed checkBitMasks. pixelCount: how many pixels will be decoded, which
    // decides whether a table of every 16-bit value pays for itself.
    BitFieldPixels(const BitMasks& masks, int bitsPerPixel, std::int64_t pixelCount);

    // 4 with an alpha mask, 3 without.
    int components() const { return hasAlpha ? 4 : 3; }

    // Decodes width stored pixels into red, green, blue(, alpha) bytes.
    void decodeRow(const unsigned char* in, unsigned char* out, int width) const;

private:
    std::uint32_t valueAt(const unsigned char* in) const;
    SourcePixel pixelOf(std::uint32_t value) const;

    MaskedChannel red;
    MaskedChannel green;
    MaskedChannel blue;
    MaskedChannel alpha;
    bool hasAlpha;
    int pixelBytes;
    // Every 16-bit value's pixel, when the picture is large enough to pay for it.
    std::vector<SourcePixel> wholePixels;
};

} // namespace glintvale
