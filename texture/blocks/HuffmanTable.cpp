/*
 * Reads canonical Huffman tables in the compressed form of DEFLATE's code-length codes, builds
 * their decoding tables and decodes symbols from an LSB-first bit reader. read takes a 14-bit
 * symbol count and a 5-bit count of stored code-length lengths, builds a small table for the
 * code-length alphabet, expands its literals and runs into one length per symbol, then calls
 * build. build fills a direct lookup table for short codes and a list of symbols sorted by code
 * for decodeLong, which walks longer codes one bit at a time.
 */
#include "blocks/HuffmanTable.h"

#include <algorithm>

namespace glintvale {

namespace {

constexpr int codeLengthSymbols = 21;
// The order the code-length code's own lengths are stored in: the run symbols first.
constexpr int codeLengthOrder[codeLengthSymbols] = {17, 18, 19, 20, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14,
    1, 15, 16};

enum CodeLengthSymbol { shortZeroRun = 17, longZeroRun = 18, shortRepeat = 19, longRepeat = 20 };

// The reader yields a code's first bit lowest, so the fast table is indexed by codes written
// backwards: 6 (binary 110, length 3) becomes 3 (binary 011).
std::uint32_t reversed(std::uint32_t code, int length)
{
    std::uint32_t result = 0;
    for (int bit = 0; bit < length; ++bit) {
        result = result << 1 | ((code >> bit) & 1);
    }
    return result;
}

} // namespace

std::string HuffmanTable::build(const std::vector<std::uint8_t>& lengths)
{
    symbols = static_cast<int>(lengths.size());
    std::fill(std::begin(lengthCounts), std::end(lengthCounts), 0);
    std::fill(fast.begin(), fast.end(), 0);
    for (std::uint8_t length : lengths) {
        ++lengthCounts[length];
    }
    // Symbols of length 0 have no code, so they must not count toward Kraft's sum or the code
    // offsets.
    lengthCounts[0] = 0;
    // Kraft's sum: past 1 the lengths describe no prefix code.
    std::int64_t left = 1;
    for (int length = 1; length <= maxCodeLength; ++length) {
        left = left * 2 - lengthCounts[length];
        if (left < 0) {
            return "a Huffman table's code lengths are over-subscribed, not a prefix code";
        }
    }
    // Canonical codes: with lengths {2,1,3,3}, symbol 1 gets 0, symbol 0 gets 10, and symbols 2
    // and 3 get 110 and 111; symbolsByCode becomes {1,0,2,3}.
    std::uint32_t nextCode[maxCodeLength + 2] = {};
    std::uint32_t firstIndex[maxCodeLength + 2] = {};
    for (int length = 1; length <= maxCodeLength; ++length) {
        nextCode[length + 1] = (nextCode[length] + lengthCounts[length]) << 1;
        firstIndex[length + 1] = firstIndex[length] + lengthCounts[length];
    }
    symbolsByCode.assign(firstIndex[maxCodeLength + 1], 0);
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
        const int length = lengths[symbol];
        if (length == 0) {
            continue;
        }
        const std::uint32_t code = nextCode[length]++;
        symbolsByCode[firstIndex[length]++] = static_cast<std::uint16_t>(symbol);
        if (length <= fastBits) {
            // A fast entry packs the symbol above five bits of code length.
            const std::uint32_t entry = static_cast<std::uint32_t>(symbol) << 5 | static_cast<std::uint32_t>(length);
            // Every index whose low length bits hold this code gets the entry, whatever the later
            // bits are.
            for (std::uint32_t index = reversed(code, length); index < fast.size(); index += 1u << length) {
                fast[index] = entry;
            }
        }
    }
    return {};
}

int HuffmanTable::decodeLong(LsbBitReader& reader) const
{
    // Bit by bit through the canonical code: codes of each length follow those one shorter.
    std::int32_t code = 0;
    std::int32_t first = 0;
    std::int32_t index = 0;
    for (int length = 1; length <= maxCodeLength; ++length) {
        code |= static_cast<std::int32_t>(reader.bits(1));
        const std::int32_t count = lengthCounts[length];
        // For the code 110 under the lengths above, the code falls in the range of length 3 with
        // offset 0 there, which selects symbolsByCode[2], symbol 2.
        if (code - first < count) {
            return symbolsByCode[static_cast<std::size_t>(index + code - first)];
        }
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    // Codes with no matching length are allowed when the lengths leave Kraft's sum below 1, so the
    // caller must check for -1.
    return -1;
}

std::string HuffmanTable::read(LsbBitReader& reader)
{
    const int total = static_cast<int>(reader.bits(14));
    const int stored = static_cast<int>(reader.bits(5));
    if (stored > codeLengthSymbols) {
        return "a Huffman table stores " + std::to_string(stored) + " code-length codes and there are "
            + std::to_string(codeLengthSymbols);
    }
    // Lengths that are not stored stay 0, leaving those symbols without a code.
    std::vector<std::uint8_t> codeLengthLengths(codeLengthSymbols);
    for (int i = 0; i < stored; ++i) {
        codeLengthLengths[static_cast<std::size_t>(codeLengthOrder[i])] = static_cast<std::uint8_t>(reader.bits(3));
    }
    HuffmanTable codeLengths;
    std::string refusal = codeLengths.build(codeLengthLengths);
    if (!refusal.empty()) {
        return refusal;
    }
    std::vector<std::uint8_t> lengths(static_cast<std::size_t>(total));
    int at = 0;
    while (at < total) {
        const int symbol = codeLengths.decode(reader);
        if (reader.overran()) {
            return "a Huffman table's code lengths end with the data";
        }
        if (symbol < 0) {
            return "a Huffman table's code lengths hold a code its code-length code lacks";
        }
        if (symbol <= maxCodeLength) {
            lengths[static_cast<std::size_t>(at++)] = static_cast<std::uint8_t>(symbol);
            continue;
        }
        int run = 0;
        std::uint8_t length = 0;
        // Zero runs cover 3 to 10 or 11 to 138 symbols; repeats of the previous length cover 3 to
        // 6 or 7 to 134.
        if (symbol == shortZeroRun) {
            run = static_cast<int>(reader.bits(3)) + 3;
        } else if (symbol == longZeroRun) {
            run = static_cast<int>(reader.bits(7)) + 11;
        } else {
            run = symbol == shortRepeat ? static_cast<int>(reader.bits(2)) + 3 : static_cast<int>(reader.bits(7)) + 7;
            length = at > 0 ? lengths[static_cast<std::size_t>(at - 1)] : 0;
            if (length == 0) {
                return "a Huffman table repeats a code length where there is none to repeat";
            }
        }
        // This check keeps fill_n within the lengths vector.
        if (run > total - at) {
            return "a Huffman table's code-length run of " + std::to_string(run) + " passes its "
                + std::to_string(total) + " symbols";
        }
        std::fill_n(lengths.begin() + at, run, length);
        at += run;
    }
    return build(lengths);
}

} // namespace glintvale
