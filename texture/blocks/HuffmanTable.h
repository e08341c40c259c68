// A canonical Huffman code as Deflate defines it, read from the code-length form Basis
// Universal stores its tables in, and decoded from a least-significant-bit-first stream.
#pragma once

#include "blocks/LsbBitReader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace glintvale {

class HuffmanTable {
public:
    // The longest code a table may hold.
    static constexpr int maxCodeLength = 16;

    // Builds the code from each symbol's code length (0: the symbol is unused). An incomplete
    // code is accepted (its unused codes fail to decode); an over-subscribed one is not. Empty
    // when built, else why not.
    std::string build(const std::vector<std::uint8_t>& lengths);

    // Reads a table stored as a run-length and Huffman coded list of code lengths.
    std::string read(LsbBitReader& reader);

    // The next symbol, or -1 for a code that no symbol has.
    int decode(LsbBitReader& reader) const
    {
        const std::uint32_t entry = fast[reader.peek(fastBits)];
        if (entry != 0) {
            reader.consume(static_cast<int>(entry & 31));
            return static_cast<int>(entry >> 5);
        }
        return decodeLong(reader);
    }

    int symbolCount() const { return symbols; }

private:
    static constexpr int fastBits = 10;

    int decodeLong(LsbBitReader& reader) const;

    int symbols = 0;
    // Indexed by the next fastBits bits: symbol << 5 | code length; 0 for longer or unused codes.
    std::vector<std::uint32_t> fast = std::vector<std::uint32_t>(1u << fastBits);
    std::uint16_t lengthCounts[maxCodeLength + 1] = {};
    std::vector<std::uint16_t> symbolsByCode; // used symbols in canonical order
};

} // namespace glintvale
