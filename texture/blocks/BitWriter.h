// Writes fields into a 128-bit block read as one little-endian bit stream, lowest bit first:
// the inverse of BlockBits.
#pragma once

#include <cstdint>

namespace glintvale {

class BitWriter {
public:
    explicit BitWriter(unsigned char* block) : block(block)
    {
        for (int i = 0; i < 16; ++i) {
            block[i] = 0;
        }
    }

    // The low `count` bits of value at the current position, lowest first.
    void put(unsigned value, int count)
    {
        putAt(position, value, count);
        position += count;
    }

    // Fields lie within the block: at + count <= 128, count <= 32.
    void putAt(int at, unsigned value, int count)
    {
        std::uint64_t bits = (static_cast<std::uint64_t>(value) & ((std::uint64_t {1} << count) - 1)) << (at & 7);
        for (int byte = at >> 3; bits != 0; ++byte, bits >>= 8) {
            block[byte] = static_cast<unsigned char>(block[byte] | (bits & 0xFF));
        }
    }

    int at() const
    {
        return position;
    }

private:
    unsigned char* block;
    int position = 0;
};

} // namespace glintvale
