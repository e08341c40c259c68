// Writes fields into a 128-bit block read as one little-endian bit stream, lowest bit first:
// the inverse of BlockBits.
#pragma once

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

    void putAt(int at, unsigned value, int count)
    {
        for (int i = 0; i < count; ++i, ++at) {
            if (((value >> i) & 1) != 0) {
                block[at >> 3] = static_cast<unsigned char>(block[at >> 3] | (1 << (at & 7)));
            }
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
