// Channels of a packed pixel value given by bit masks, as BMP bit fields and the old DDS
// header describe them: the one reader of such masks, with the checks a mask must pass.
#pragma once

#include "pixels/ChannelWidening.h"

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
// none sharing a bit with another. A refusal names the format and the mask: "the DDS green
// mask 0x00000F0F is not one run of bits".
bool checkBitMasks(const BitMasks& masks, int bitsPerPixel, const char* formatName);

enum class Widening {
    nearest,
    truncating, // the old DDS header's rule: see widenToByteTruncating
};

// One channel: where its mask sits in the value and what each of its values widens to.
class MaskedChannel {
public:
    explicit MaskedChannel(std::uint32_t mask, Widening widening = Widening::nearest);

    std::uint8_t operator()(std::uint32_t value) const
    {
        const std::uint32_t field = (value >> shift) & maximum;
        return widened.empty() ? widen(field) : widened[field];
    }

private:
    std::uint8_t widen(std::uint32_t field) const;

    int shift = 0;
    std::uint32_t maximum = 0;
    Widening widening;
    std::vector<std::uint8_t> widened; // per field value, for fields of up to 16 bits
};

} // namespace glintvale
