/*
 * Writes ETC1S data in the Basis layouts: a bit writer with prefix codes, then codebooks encoded
 * as global parts, then per-slice block streams. Every prefix code is a complete canonical code of
 * near-fixed length, sent as a table of code lengths the way Deflate sends them. globalParts
 * builds the endpoint, selector and table parts; slice codes each block against those tables, so
 * its symbol counts must match theirs. basisLzGlobalData and basisLzLevelData arrange parts and
 * slices one way, and basisFile lays them into one file with a header and slice descriptors.
 */
#include "Etc1sFile.h"

#include <algorithm>

namespace imagefiles {

namespace etc1sfile {

namespace {

// Under shortSymbols, the first 11 of these 21 symbols get 4-bit codes and the other 10 get 5-bit
// codes, so each length fits the 3 bits fixedLengthTable gives it.
constexpr int codeLengthSymbols = 21;
constexpr int codeLengthOrder[codeLengthSymbols] = {17, 18, 19, 20, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1,
    15, 16};
constexpr int predictionSymbols = 257;
constexpr int allDeltas = 0xFF; // every block of a 2x2 group sends its endpoint as a delta
constexpr int runLengthSymbols = 64;

// A canonical code as Deflate writes it: its most significant bit first.
void code(BitWriter& writer, std::uint32_t value, int length)
{
    // Bits go one at a time, highest first, so the code reads in order even though bits() packs
    // each byte from its lowest bit.
    for (int bit = length - 1; bit >= 0; --bit) {
        writer.bits((value >> bit) & 1, 1);
    }
}

// Overwrites four bytes already present, lowest first, to patch a value known only later.
void put32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

// The complete canonical code of `symbols` symbols nearest to fixed length: the first
// 2^length - symbols symbols one bit shorter than the rest (a lone symbol has a 1-bit code).
int shortSymbols(int symbols)
{
    // For 5 symbols the length is 3 and 8 - 5 = 3 symbols are short: 0, 1, 2 take 00, 01, 10 and
    // 3, 4 take 110, 111, which fills the code exactly. A power of two leaves none short, so 32
    // symbols all take 5 bits.
    return symbols == 1 ? 0 : (1 << codeLength(symbols)) - symbols;
}

int lengthOf(int symbol, int symbols)
{
    return codeLength(symbols) - (symbol < shortSymbols(symbols) ? 1 : 0);
}

std::uint32_t codeOf(int symbol, int symbols)
{
    const int shorter = shortSymbols(symbols);
    // The long codes continue right after the short ones, shifted one bit: with 3 short symbols,
    // symbol 3 is (3 << 1) + 0 = 110.
    return static_cast<std::uint32_t>(symbol < shorter ? symbol : (shorter << 1) + (symbol - shorter));
}

} // namespace

void BitWriter::bits(std::uint32_t value, int count)
{
    // Least significant bit first. A new zero byte starts whenever the previous one has all 8 bits
    // used, so the last byte may be part-filled, with zero high bits.
    for (int bit = 0; bit < count; ++bit) {
        if (used == 0) {
            out.push_back(0);
        }
        out.back() = static_cast<unsigned char>(out.back() | ((value >> bit) & 1) << used);
        used = (used + 1) % 8;
    }
}

void BitWriter::symbol(std::uint32_t value, int symbols)
{
    code(*this, codeOf(static_cast<int>(value), symbols), lengthOf(static_cast<int>(value), symbols));
}

void BitWriter::chunkedCount(std::uint32_t value, int chunkBits)
{
    // Writes groups of chunkBits bits, lowest first, each followed by a bit that is set when more
    // follow. For example, 300 with 5-bit chunks is 12 with the flag (44) in 6 bits, then 9 alone.
    // Zero still writes one group.
    do {
        const std::uint32_t chunk = value & ((1u << chunkBits) - 1);
        value >>= chunkBits;
        bits(chunk | (value != 0 ? 1u << chunkBits : 0), chunkBits + 1);
    } while (value != 0);
}

int codeLength(int symbols)
{
    // Starts at 1, so one or two symbols still get a 1-bit code.
    int length = 1;
    while ((1 << length) < symbols) {
        ++length;
    }
    return length;
}

void fixedLengthTable(BitWriter& writer, int symbols)
{
    writer.bits(static_cast<std::uint32_t>(symbols), 14);
    writer.bits(codeLengthSymbols, 5);
    for (int symbol : codeLengthOrder) {
        writer.bits(static_cast<std::uint32_t>(lengthOf(symbol, codeLengthSymbols)), 3);
    }
    for (int i = 0; i < symbols; ++i) {
        writer.symbol(static_cast<std::uint32_t>(lengthOf(i, symbols)), codeLengthSymbols);
    }
}

GlobalParts globalParts(const Codebooks& codebooks)
{
    GlobalParts parts;
    BitWriter endpoints;
    for (int table = 0; table < 3; ++table) {
        // Three 32-symbol tables and one 8-symbol table, the sizes the endpoint deltas below are
        // coded with.
        fixedLengthTable(endpoints, 32);
    }
    fixedLengthTable(endpoints, 8);
    endpoints.bits(0, 1); // colour, not grey
    // Each component is sent as a change from the endpoint before, wrapped to its width: going
    // from 16 to 3 in a 5-bit component sends (3 - 16) & 31 = 19.
    Endpoint previous = {16, 16, 16, 0};
    for (const Endpoint& endpoint : codebooks.endpoints) {
        endpoints.symbol(static_cast<std::uint32_t>(endpoint.intensity - previous.intensity) & 7, 8);
        endpoints.symbol(static_cast<std::uint32_t>(endpoint.red - previous.red) & 31, 32);
        endpoints.symbol(static_cast<std::uint32_t>(endpoint.green - previous.green) & 31, 32);
        endpoints.symbol(static_cast<std::uint32_t>(endpoint.blue - previous.blue) & 31, 32);
        previous = endpoint;
    }
    parts.endpoints = endpoints.bytes();

    BitWriter selectors;
    // Two zero bits come first, then the raw flag; each selector then follows as its rows, 8 bits
    // apiece.
    selectors.bits(0, 2);
    selectors.bits(1, 1); // stored raw
    for (const auto& rows : codebooks.selectors) {
        for (std::uint8_t row : rows) {
            selectors.bits(row, 8);
        }
    }
    parts.selectors = selectors.bytes();

    BitWriter tables;
    fixedLengthTable(tables, predictionSymbols);
    fixedLengthTable(tables, static_cast<int>(codebooks.endpoints.size()));
    // Selector symbols cover every codebook entry plus historySize more and one extra, the same
    // count slice codes selectors against.
    fixedLengthTable(tables, static_cast<int>(codebooks.selectors.size()) + codebooks.historySize + 1);
    fixedLengthTable(tables, runLengthSymbols);
    tables.bits(static_cast<std::uint32_t>(codebooks.historySize), 13);
    parts.tables = tables.bytes();
    return parts;
}

Bytes slice(const Codebooks& codebooks, int blocksX, int blocksY, const std::vector<int>& endpoints,
    const std::vector<int>& selectors)
{
    const int endpointCount = static_cast<int>(codebooks.endpoints.size());
    const int selectorSymbols = static_cast<int>(codebooks.selectors.size()) + codebooks.historySize + 1;
    BitWriter writer;
    int previous = 0;
    for (int y = 0; y < blocksY; ++y) {
        for (int x = 0; x < blocksX; ++x) {
            // The top-left block of each 2x2 group sends the prediction symbol first, once for all
            // four.
            if ((x & 1) == 0 && (y & 1) == 0) {
                writer.symbol(allDeltas, predictionSymbols);
            }
            const int block = y * blocksX + x;
            // The endpoint index is sent as its distance from the previous block's index, modulo
            // the endpoint count: with 4 endpoints, going from 3 to 1 sends (1 - 3 + 4) % 4 = 2.
            // previous carries across rows, and endpoints and selectors need blocksX * blocksY
            // entries.
            writer.symbol(static_cast<std::uint32_t>((endpoints[block] - previous + endpointCount) % endpointCount),
                endpointCount);
            previous = endpoints[block];
            writer.symbol(static_cast<std::uint32_t>(selectors[block]), selectorSymbols);
        }
    }
    return writer.bytes();
}

Bytes basisLzLevelData(const std::vector<Picture>& level)
{
    Bytes bytes;
    for (const Picture& picture : level) {
        bytes.insert(bytes.end(), picture.colour.begin(), picture.colour.end());
        bytes.insert(bytes.end(), picture.alpha.begin(), picture.alpha.end());
    }
    return bytes;
}

Bytes basisLzGlobalData(const GlobalParts& parts, int endpointCount, int selectorCount,
    const std::vector<std::vector<Picture>>& levels, std::uint32_t imageFlags)
{
    Bytes bytes;
    appendLittleEndian(bytes, static_cast<std::uint32_t>(endpointCount), 2);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(selectorCount), 2);
    for (const Bytes* part : {&parts.endpoints, &parts.selectors, &parts.tables}) {
        appendLittleEndian(bytes, static_cast<std::uint32_t>(part->size()), 4);
    }
    appendLittleEndian(bytes, 0, 4); // extended data
    for (const std::vector<Picture>& level : levels) {
        // Offsets restart at zero in each level, matching basisLzLevelData, which lays out each
        // picture's colour then alpha bytes end to end.
        std::uint32_t at = 0;
        for (const Picture& picture : level) {
            appendLittleEndian(bytes, imageFlags, 4);
            appendLittleEndian(bytes, at, 4);
            appendLittleEndian(bytes, static_cast<std::uint32_t>(picture.colour.size()), 4);
            at += static_cast<std::uint32_t>(picture.colour.size());
            appendLittleEndian(bytes, picture.alpha.empty() ? 0 : at, 4);
            appendLittleEndian(bytes, static_cast<std::uint32_t>(picture.alpha.size()), 4);
            at += static_cast<std::uint32_t>(picture.alpha.size());
        }
    }
    for (const Bytes* part : {&parts.endpoints, &parts.selectors, &parts.tables}) {
        bytes.insert(bytes.end(), part->begin(), part->end());
    }
    return bytes;
}

Bytes basisFile(const BasisFields& fields, const Codebooks& codebooks,
    const std::vector<std::vector<Picture>>& pictures)
{
    constexpr std::size_t headerSize = 77;
    constexpr std::size_t sliceDescSize = 23;
    const GlobalParts parts = globalParts(codebooks);
    std::size_t slices = 0;
    for (const auto& image : pictures) {
        for (const Picture& picture : image) {
            // A picture with alpha bytes makes two slices, colour and alpha.
            slices += picture.alpha.empty() ? 1 : 2;
        }
    }
    // Slice descriptors follow the 77-byte header directly, then come endpoints, selectors, tables
    // and finally the slice data, in the order the last loop appends them.
    const std::size_t endpointsAt = headerSize + slices * sliceDescSize;
    const std::size_t selectorsAt = endpointsAt + parts.endpoints.size();
    const std::size_t tablesAt = selectorsAt + parts.selectors.size();
    std::size_t sliceAt = tablesAt + parts.tables.size();

    Bytes bytes = {'s', 'B', 0x13, 0x00};
    appendLittleEndian(bytes, headerSize, 2);
    appendLittleEndian(bytes, 0, 2); // header CRC: not checked by readers of ours
    appendLittleEndian(bytes, 0, 4); // data size, filled in below
    appendLittleEndian(bytes, 0, 2);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(slices), 3);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(fields.images), 3);
    bytes.push_back(fields.format);
    appendLittleEndian(bytes, fields.flags, 2);
    bytes.push_back(fields.type);
    bytes.resize(bytes.size() + 3 + 4 + 4 + 4, 0); // frame time, reserved, user data
    appendLittleEndian(bytes, static_cast<std::uint32_t>(codebooks.endpoints.size()), 2);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(endpointsAt), 4);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(parts.endpoints.size()), 3);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(codebooks.selectors.size()), 2);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(selectorsAt), 4);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(parts.selectors.size()), 3);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(tablesAt), 4);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(parts.tables.size()), 4);
    appendLittleEndian(bytes, headerSize, 4);
    appendLittleEndian(bytes, 0, 4); // extended data
    appendLittleEndian(bytes, 0, 4);

    Bytes data;
    for (std::size_t image = 0; image < pictures.size(); ++image) {
        for (std::size_t level = 0; level < pictures[image].size(); ++level) {
            // Each level halves the size, down to 1: width 10 at level 1 is 5 pixels and (5 + 3) /
            // 4 = 2 blocks.
            const int width = std::max(1, fields.width >> level);
            const int height = std::max(1, fields.height >> level);
            const Picture& picture = pictures[image][level];
            for (const Bytes* part : {&picture.colour, &picture.alpha}) {
                if (part == &picture.alpha && part->empty()) {
                    continue;
                }
                appendLittleEndian(bytes, static_cast<std::uint32_t>(image), 3);
                bytes.push_back(static_cast<unsigned char>(level));
                bytes.push_back(part == &picture.alpha ? 1 : 0);
                for (int value : {width, height, (width + 3) / 4, (height + 3) / 4}) {
                    appendLittleEndian(bytes, static_cast<std::uint32_t>(value), 2);
                }
                appendLittleEndian(bytes, static_cast<std::uint32_t>(sliceAt), 4);
                appendLittleEndian(bytes, static_cast<std::uint32_t>(part->size()), 4);
                appendLittleEndian(bytes, 0, 2); // slice CRC
                // sliceAt advances in the same order the bytes go into data, so each descriptor's
                // offset points at its own slice.
                sliceAt += part->size();
                data.insert(data.end(), part->begin(), part->end());
            }
        }
    }
    for (const Bytes* part : {&parts.endpoints, &parts.selectors, &parts.tables, static_cast<const Bytes*>(&data)}) {
        bytes.insert(bytes.end(), part->begin(), part->end());
    }
    // Bytes 8 to 11 get the size of everything after the header, known only now.
    put32(bytes, 8, static_cast<std::uint32_t>(bytes.size() - headerSize));
    return bytes;
}

} // namespace etc1sfile

} // namespace imagefiles
