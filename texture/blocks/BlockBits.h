// A 128-bit block read as one little-endian bit stream, lowest bit first, as the BPTC formats
// lay out their fields.
#pragma once

#include <cassert>
#include <cstdint>

namespace glintvale {

class BlockBits {
public:
    explicit BlockBits(const unsigned char* block) : low(readU64(block)), high(readU64(block + 8)) {}

    // The next `count` bits (at most 32) as an unsigned value, the first bit lowest.
    unsigned take(int count)
    {
        assert(count <= 32);
        return static_cast<unsigned>(takeWide(count));
    }

    // The next `count` bits (at most 64) at once.
    std::uint64_t takeWide(int count)
    {
        assert(count >= 0 && count <= 64 && position + count <= 128);
        std::uint64_t value;
        if (position >= 64) {
            value = high >> (position - 64);
        } else if (position + count <= 64) {
            value = low >> position;
        } else {
            value = (low >> position) | (high << (64 - position));
        }
        position += count;
        return count == 64 ? value : value & ((std::uint64_t {1} << count) - 1);
    }

    void skip(int count)
    {
        position += count;
    }

private:
    static std::uint64_t readU64(const unsigned char* bytes)
    {
        std::uint64_t value = 0;
        for (int i = 7; i >= 0; --i) {
            value = (value << 8) | bytes[i];
        }
        return value;
    }

    std::uint64_t low;
    std::uint64_t high;
    int position = 0;
};

} // namespace glintvale
