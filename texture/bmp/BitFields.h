// Pixels whose channels lie in bit masks of a 16-, 24- or 32-bit little-endian value, as
// bit-field bitmaps and 16-bit bitmaps store them. Each channel widens to 8 bits rounded, so
// a full 5-bit channel (31) gives 255.
#pragma once

#include <cstdint>
#include <vector>

namespace glintvale {

struct BitMasks {
    std::uint32_t red;
    std::uint32_t green;
    std::uint32_t blue;
    std::uint32_t alpha;
};

// Masks a pixel of bitsPerPixel bits can hold: each contiguous (or zero), inside the pixel,
// none sharing a bit with another. A refusal names the mask.
bool checkBitMasks(const BitMasks& masks, int bitsPerPixel);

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
    // One channel: where it sits in the value and what each of its values widens to.
    class Channel {
    public:
        explicit Channel(std::uint32_t mask);
        std::uint8_t operator()(std::uint32_t value) const
        {
            const std::uint32_t field = (value >> shift) & maximum;
            return widened.empty() ? widen(field) : widened[field];
        }

    private:
        std::uint8_t widen(std::uint32_t field) const;

        int shift = 0;
        std::uint32_t maximum = 0;
        std::vector<std::uint8_t> widened; // per field value, for fields of up to 16 bits
    };

    std::uint32_t valueAt(const unsigned char* in) const;
    void decodeThroughTable(const unsigned char* in, unsigned char* out, int width) const;

    Channel red;
    Channel green;
    Channel blue;
    Channel alpha;
    bool hasAlpha;
    int pixelBytes;
    // Every 16-bit value's red, green, blue and alpha bytes as one word in memory order.
    std::vector<std::uint32_t> wholePixels;
};

} // namespace glintvale
