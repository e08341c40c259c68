// Reads a byte stream as bits, least significant bit of each byte first, as Basis Universal's
// compressed streams are packed. Reads past the end give zero bits and are remembered, so a
// decoder checks overran() at points of its choosing instead of after every field.
#pragma once

#include <cstddef>
#include <cstdint>

namespace glintvale {

class LsbBitReader {
public:
    LsbBitReader(const unsigned char* data, std::size_t size)
        : next(data)
        , end(data + size)
    {
    }

    // The next `count` bits (at most 32) without consuming them; the first bit read is bit 0.
    std::uint32_t peek(int count)
    {
        if (available < count) {
            refill();
        }
        return static_cast<std::uint32_t>(buffer & ((std::uint64_t{1} << count) - 1));
    }

    void consume(int count)
    {
        if (available < count) {
            refill();
        }
        buffer >>= count;
        available -= count;
    }

    std::uint32_t bits(int count)
    {
        const std::uint32_t value = peek(count);
        consume(count);
        return value;
    }

    // Whether more bits were consumed than the stream holds.
    bool overran() const { return zeroBytes * 8 > static_cast<std::uint64_t>(available); }

private:
    void refill()
    {
        while (available <= 56) {
            std::uint64_t byte = 0;
            if (next < end) {
                byte = *next++;
            } else {
                ++zeroBytes;
            }
            buffer |= byte << available;
            available += 8;
        }
    }

    const unsigned char* next;
    const unsigned char* end;
    std::uint64_t buffer = 0;
    int available = 0;
    std::uint64_t zeroBytes = 0; // bytes of zeros supplied past the end
};

} // namespace glintvale
