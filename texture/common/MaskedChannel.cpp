/*
 * Checks a format's four channel masks, then turns one mask into a channel reader. The reader
 * shifts the value down to the mask's lowest bit, masks it with the field's maximum, and widens
 * that field to a byte. For fields up to 16 bits wide, a table of every widened value is built
 * once at construction, so each read is a single lookup. Wider fields are widened on every call.
 */
#include "common/MaskedChannel.h"

#include "common/LoadRefusal.h"

#include <cstddef>

namespace glintvale {

namespace {

constexpr int widestTabledField = 16;

int lowestSetBit(std::uint32_t mask)
{
    // __builtin_ctz is undefined for zero, so an empty mask gets shift 0.
    return mask == 0 ? 0 : __builtin_ctz(mask);
}

bool isContiguous(std::uint32_t mask)
{
    const std::uint32_t shifted = mask >> lowestSetBit(mask);
    // A run of ones plus one is a single higher bit that shares no bit with the run. 0x0F0 shifts
    // to 0xF, and 0xF & 0x10 is 0, so it is contiguous. 0xF0F gives 0xF0F & 0xF10 = 0xF00, so it
    // is refused. Zero passes.
    return (shifted & (shifted + 1)) == 0;
}

} // namespace

bool checkBitMasks(const BitMasks& masks, int bitsPerPixel, const char* formatName)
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
            refuseLoad("the %s %s mask 0x%08X is wider than the %d-bit pixel", formatName, channel.name, channel.mask,
                bitsPerPixel);
            return false;
        }
        if (!isContiguous(channel.mask)) {
            refuseLoad("the %s %s mask 0x%08X is not one run of bits", formatName, channel.name, channel.mask);
            return false;
        }
        // Comparing each mask only with the earlier ones checks every pair exactly once.
        for (std::size_t j = 0; j < i; ++j) {
            if ((channel.mask & named[j].mask) != 0) {
                refuseLoad("the %s %s mask 0x%08X overlaps the %s mask 0x%08X", formatName, channel.name,
                    channel.mask, named[j].name, named[j].mask);
                return false;
            }
        }
    }
    return true;
}

MaskedChannel::MaskedChannel(std::uint32_t mask, Widening widening)
    : shift(lowestSetBit(mask))
    , maximum(mask >> lowestSetBit(mask))
    , widening(widening)
{
    // A maximum of 0xFFFF makes a 65536-entry table. A wider field, or an empty mask, leaves the
    // table empty, and widen runs on each read.
    if (maximum != 0 && maximum < (std::uint32_t {1} << widestTabledField)) {
        widened.resize(static_cast<std::size_t>(maximum) + 1);
        for (std::uint32_t field = 0; field <= maximum; ++field) {
            widened[field] = widen(field);
        }
    }
}

std::uint8_t MaskedChannel::widen(std::uint32_t field) const
{
    return widening == Widening::nearest ? widenToByte(field, maximum) : widenToByteTruncating(field, maximum);
}

} // namespace glintvale
