/*
 * Reads the three codebook streams of a BasisLZ ETC1S file (endpoints, selectors and slice Huffman
 * tables) and turns each slice into ETC1 blocks, or into RGBA texels when there is an alpha slice.
 * read must succeed before decodeSlice or decodePicture. It fills endpointWords and selectorWords,
 * which are the first and last four bytes of an ETC1 block already laid out, plus four tables and
 * the history size. decodeBlocks predicts or decodes an endpoint index and a selector index for
 * each block and copies the two words into its 8 bytes. Every stream goes through LsbBitReader,
 * whose overran flag turns truncation into a size message.
 */
#include "blocks/Etc1sCodebooks.h"

#include "blocks/LsbBitReader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace glintvale {

namespace {

// Endpoint colours are coded as deltas whose table depends on the previous value's range.
constexpr int colourModels = 3;

// The starting value 16 chooses table 1; a channel that has fallen to 9 or below chooses table 0,
// and one above 21 chooses table 2.
int colourModel(int previous)
{
    return previous <= 9 ? 0 : previous <= 21 ? 1 : 2;
}

// A 2x2 group of blocks shares one prediction symbol, 2 bits a block; the last symbol
// repeats the previous one for a run of groups.
constexpr int predictionRepeatSymbol = 4 * 4 * 4 * 4;
// A repeat covers its count plus this many groups, the current one included: a count of 0 gives
// three groups.
constexpr std::uint64_t minPredictionRun = 3;
// fromLeft keeps the endpoint index of the block decoded just before, which at column 0 is the
// last block of the row above, and 0 at the slice's first block.
enum Prediction { fromLeft = 0, fromAbove = 1, fromAboveLeft = 2, fromDelta = 3 };

constexpr int selectorRunLengthSymbols = 64; // the last one is followed by a longer count
// Either kind of run covers its length plus this many blocks, the current one included.
constexpr std::uint64_t minSelectorRun = 3;

// ETC1 index bits (most significant, least significant) of each selector value, ordered from
// the most negative modifier to the most positive.
constexpr unsigned selectorHighBit[4] = {1, 1, 0, 0};
// Together these map selector values 0 to 3 to ETC1 indices 3, 2, 0 and 1, which in etc1Modifiers
// are the large negative, small negative, small positive and large positive modifiers.
constexpr unsigned selectorLowBit[4] = {1, 0, 0, 1};

// ETC1's intensity modifiers by table and by the texel's index bits (MSB, LSB).
constexpr int etc1Modifiers[8][4] = {{2, 8, -2, -8}, {5, 17, -5, -17}, {9, 29, -9, -29}, {13, 42, -13, -42},
    {18, 60, -18, -60}, {24, 80, -24, -80}, {33, 106, -33, -106}, {47, 183, -47, -183}};

// The four colours the texels of a block this decoder wrote (both halves one colour and one
// table) choose from, by their ETC1 index bits (MSB, LSB).
void blockPalette(const unsigned char* block, unsigned char (&palette)[4][3])
{
    // The top three bits of byte 3 are the first half's table; readEndpoints writes both halves'
    // tables equal.
    const int* modifiers = etc1Modifiers[block[3] >> 5];
    for (int index = 0; index < 4; ++index) {
        for (int channel = 0; channel < 3; ++channel) {
            // Each colour byte holds a 5-bit value in its top bits, widened to 8 by repeating its
            // top 3 bits: 16 << 3 = 128 gives 128 | 4 = 132.
            const int base = (block[channel] & 0xF8) | block[channel] >> 5;
            palette[index][channel] = static_cast<unsigned char>(std::clamp(base + modifiers[index], 0, 255));
        }
    }
}

// The 16 texels' palette indices, bit x * 4 + y of each half as ETC1 keeps them, packed
// 2 bits each.
std::uint32_t texelIndices(const unsigned char* block)
{
    // Bytes 4 and 5 hold every texel's high index bit, and bytes 6 and 7 hold its low bit.
    const unsigned high = static_cast<unsigned>(block[4]) << 8 | block[5];
    const unsigned low = static_cast<unsigned>(block[6]) << 8 | block[7];
    std::uint32_t indices = 0;
    for (int bit = 0; bit < 16; ++bit) {
        // Bit b of each plane becomes the 2-bit index (high << 1 | low) at bits 2b and 2b + 1, so
        // texel (x, y) is read at shift (x * 4 + y) * 2.
        indices |= (((high >> bit) & 1) << 1 | ((low >> bit) & 1)) << (bit * 2);
    }
    return indices;
}

// A count sent in chunks of chunkBits, each with a flag bit above it that says another follows.
std::uint64_t readChunkedCount(LsbBitReader& reader, int chunkBits)
{
    std::uint64_t value = 0;
    // At most 32 bits of count are gathered: up to eight reads of 4-bit chunks or five of 7-bit
    // chunks. With 4-bit chunks, reading 10011 and then 00010 gives 3 | 2 << 4 = 35.
    for (int shift = 0; shift < 32; shift += chunkBits) {
        const std::uint32_t chunk = reader.bits(chunkBits + 1);
        value |= static_cast<std::uint64_t>(chunk & ((1u << chunkBits) - 1)) << shift;
        if ((chunk >> chunkBits) == 0) {
            break;
        }
    }
    return value;
}

// The word keeps the bytes in memory order, and decodeBlocks copies it back with memcpy, so the
// block bytes come out as written on either byte order.
std::uint32_t packBytes(const unsigned char (&bytes)[4])
{
    std::uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Basis keeps a small list of recent selectors, moving a used entry halfway to the front.
class SelectorHistory {
public:
    // Entries start as 0, and new selectors go into the back half, starting at size / 2.
    explicit SelectorHistory(int size)
        : entries(static_cast<std::size_t>(size))
        , rover(static_cast<std::size_t>(size) / 2)
    {
    }

    int at(std::size_t index) const { return entries[index]; }

    void add(int selector)
    {
        if (entries.empty()) {
            return;
        }
        // rover cycles through the back half only, wrapping to size / 2, so add never writes the
        // front half, which changes only through use. With size 8, adds fill slots 4, 5, 6 and 7,
        // then slot 4 again.
        entries[rover++] = selector;
        if (rover == entries.size()) {
            rover = entries.size() / 2;
        }
    }

    // Swapping index with index / 2 halves the entry's distance to the front: entry 6 moves to 3,
    // and the selector at 3 moves to 6.
    void use(std::size_t index) { std::swap(entries[index / 2], entries[index]); }

private:
    std::vector<int> entries;
    std::size_t rover;
};

// Coordinates are in blocks, x then y.
std::string blockRefusal(const char* what, int x, int y)
{
    return std::string(what) + " at block " + std::to_string(x) + "," + std::to_string(y) + " of its slice";
}

} // namespace

std::string Etc1sCodebooks::read(const Etc1sGlobalData& global)
{
    // Both counts must be positive because endpoint deltas wrap modulo endpointCount and selector
    // symbols are split at selectorCount. They are stored before readEndpoints and readSelectors
    // size their words from them.
    if (global.endpointCount < 1 || global.selectorCount < 1) {
        return "the ETC1S codebooks hold " + std::to_string(global.endpointCount) + " endpoints and "
            + std::to_string(global.selectorCount) + " selectors; each needs at least 1";
    }
    endpointCount = global.endpointCount;
    selectorCount = global.selectorCount;
    // Each stream is read only if the one before it succeeded, and the first refusal is returned.
    std::string refusal = readEndpoints(global.endpoints);
    if (refusal.empty()) {
        refusal = readSelectors(global.selectors);
    }
    if (refusal.empty()) {
        refusal = readTables(global.tables);
    }
    return refusal;
}

std::string Etc1sCodebooks::readEndpoints(ByteSpan data)
{
    LsbBitReader reader(data.data, data.size);
    // Stream order: three colour delta tables, the intensity table, a grey flag, then for each
    // endpoint one intensity delta and one colour delta per channel.
    HuffmanTable colourDeltas[colourModels];
    HuffmanTable intensityDeltas;
    for (HuffmanTable& table : colourDeltas) {
        std::string refusal = table.read(reader);
        if (!refusal.empty()) {
            return "ETC1S endpoint codebook: " + refusal;
        }
    }
    std::string refusal = intensityDeltas.read(reader);
    if (!refusal.empty()) {
        return "ETC1S endpoint codebook: " + refusal;
    }
    const bool grey = reader.bits(1) != 0;
    const int channels = grey ? 1 : 3;
    // Channels keep running sums modulo 32 and intensity modulo 8: from 16, table 1 with a delta
    // of 20 gives (16 + 20) & 31 = 4.
    int previous[3] = {16, 16, 16};
    int intensity = 0;
    endpointWords.resize(static_cast<std::size_t>(endpointCount));
    for (int index = 0; index < endpointCount; ++index) {
        const int intensityDelta = intensityDeltas.decode(reader);
        // A negative result is refused as a code the table lacks.
        if (intensityDelta < 0) {
            return "the ETC1S endpoint codebook holds a code its intensity table lacks";
        }
        intensity = (intensity + intensityDelta) & 7;
        for (int channel = 0; channel < channels; ++channel) {
            const int delta = colourDeltas[colourModel(previous[channel])].decode(reader);
            if (delta < 0) {
                return "the ETC1S endpoint codebook holds a code its colour tables lack";
            }
            previous[channel] = (previous[channel] + delta) & 31;
        }
        const int red = previous[0];
        // A grey codebook sends one channel and copies it to all three.
        const int green = grey ? red : previous[1];
        const int blue = grey ? red : previous[2];
        // Differential mode with zero deltas: both halves share the colour and the table.
        const unsigned char bytes[4] = {static_cast<unsigned char>(red << 3), static_cast<unsigned char>(green << 3),
            static_cast<unsigned char>(blue << 3), static_cast<unsigned char>(intensity << 5 | intensity << 2 | 2)};
        // Byte 3 puts the table in bits 7 to 5 and 4 to 2, sets bit 1 and leaves bit 0 clear:
        // intensity 5 gives 0xB6.
        endpointWords[static_cast<std::size_t>(index)] = packBytes(bytes);
    }
    // Past the end the reader yields zeros instead of failing, so truncation is checked once after
    // the loop.
    if (reader.overran()) {
        return "the ETC1S endpoint codebook's " + std::to_string(data.size) + " bytes end before its "
            + std::to_string(endpointCount) + " endpoints";
    }
    return {};
}

std::string Etc1sCodebooks::readSelectors(ByteSpan data)
{
    LsbBitReader reader(data.data, data.size);
    if (reader.bits(2) != 0) {
        return "the ETC1S selector codebook uses a global codebook, which BasisLZ does not define";
    }
    // Raw selectors are four plain bytes each; otherwise a delta table comes first.
    const bool raw = reader.bits(1) != 0;
    HuffmanTable deltas;
    if (!raw) {
        std::string refusal = deltas.read(reader);
        if (!refusal.empty()) {
            return "ETC1S selector codebook: " + refusal;
        }
    }
    selectorWords.resize(static_cast<std::size_t>(selectorCount));
    unsigned char rows[4] = {};
    // rows carries over between selectors. The first selector is always read raw, and after it
    // each row byte is the previous selector's row XOR a decoded delta in 0 to 255.
    for (int index = 0; index < selectorCount; ++index) {
        for (unsigned char& row : rows) {
            if (raw || index == 0) {
                row = static_cast<unsigned char>(reader.bits(8));
                continue;
            }
            const int delta = deltas.decode(reader);
            if (delta < 0 || delta > 255) {
                return "the ETC1S selector codebook holds a code its table lacks";
            }
            row = static_cast<unsigned char>(row ^ delta);
        }
        // ETC1 keeps a texel's index bits column by column: bit x * 4 + y of each half.
        unsigned high = 0;
        unsigned low = 0;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                // Each row byte holds four 2-bit values, texel x at bits 2x, and each value goes
                // to bit x * 4 + y of the high and low planes through the lookup tables.
                const unsigned value = (rows[y] >> (x * 2)) & 3;
                high |= selectorHighBit[value] << (x * 4 + y);
                low |= selectorLowBit[value] << (x * 4 + y);
            }
        }
        // These are bytes 4 to 7 of the block: the high plane with its most significant byte
        // first, then the low plane.
        const unsigned char bytes[4] = {static_cast<unsigned char>(high >> 8), static_cast<unsigned char>(high),
            static_cast<unsigned char>(low >> 8), static_cast<unsigned char>(low)};
        selectorWords[static_cast<std::size_t>(index)] = packBytes(bytes);
    }
    if (reader.overran()) {
        return "the ETC1S selector codebook's " + std::to_string(data.size) + " bytes end before its "
            + std::to_string(selectorCount) + " selectors";
    }
    return {};
}

std::string Etc1sCodebooks::readTables(ByteSpan data)
{
    LsbBitReader reader(data.data, data.size);
    // Four tables in this fixed order, then a 13-bit history size from 0 to 8191.
    for (HuffmanTable* table : {&endpointPredictions, &endpointDeltas, &selectorCodes, &selectorRunLengths}) {
        std::string refusal = table->read(reader);
        if (!refusal.empty()) {
            return "ETC1S slice tables: " + refusal;
        }
    }
    historySize = static_cast<int>(reader.bits(13));
    if (reader.overran()) {
        return "the ETC1S slice tables end within their " + std::to_string(data.size) + " bytes";
    }
    return {};
}

std::string Etc1sCodebooks::decodeSlice(ByteSpan slice, int blocksX, int blocksY, unsigned char* etc1) const
{
    LsbBitReader reader(slice.data, slice.size);
    const std::string refusal = decodeBlocks(reader, blocksX, blocksY, etc1);
    // Past the end every code reads as zeros: whatever failed there, the slice was too short.
    if (!refusal.empty() && reader.overran()) {
        return "the ETC1S slice's " + std::to_string(slice.size) + " bytes end before its " + std::to_string(blocksX)
            + "x" + std::to_string(blocksY) + " blocks";
    }
    // A refusal from a slice that was not overrun is passed on as decodeBlocks wrote it.
    return refusal;
}

std::string Etc1sCodebooks::decodeBlocks(LsbBitReader& reader, int blocksX, int blocksY, unsigned char* etc1) const
{
    // Block and group counts are 64-bit so their products and the run bounds below do not wrap in
    // int.
    const std::uint64_t totalBlocks = static_cast<std::uint64_t>(blocksX) * static_cast<std::uint64_t>(blocksY);
    const int groupsX = (blocksX + 1) / 2;
    const std::uint64_t totalGroups = static_cast<std::uint64_t>(groupsX) * static_cast<std::uint64_t>((blocksY + 1) / 2);
    // Selector symbols below selectorCount are new selectors, the next historySize symbols are
    // history slots, and this last symbol starts a run of history.at(0).
    const int runSymbol = selectorCount + historySize;

    // Endpoint indices of this row and the one above, and the predictions each even row of
    // groups leaves for the odd row below it.
    std::vector<std::uint16_t> rowEndpoints(static_cast<std::size_t>(blocksX) * 2);
    std::vector<std::uint8_t> lowerPredictions(static_cast<std::size_t>(groupsX));
    SelectorHistory history(historySize);
    std::uint64_t predictionRun = 0;
    std::uint32_t lastPredictions = 0;
    std::uint32_t predictions = 0;
    std::uint64_t selectorRun = 0;
    int endpoint = 0;

    for (int y = 0; y < blocksY; ++y) {
        // The two halves of rowEndpoints swap roles each row, so above is the previous row without
        // any copying.
        std::uint16_t* current = rowEndpoints.data() + (y & 1) * blocksX;
        const std::uint16_t* above = rowEndpoints.data() + ((y & 1) ^ 1) * blocksX;
        for (int x = 0; x < blocksX; ++x) {
            // On odd rows, even columns reload the two lower predictions that the even row above
            // saved for the group.
            if ((x & 1) == 0 && (y & 1) != 0) {
                predictions = lowerPredictions[static_cast<std::size_t>(x >> 1)];
            } else if ((x & 1) == 0) {
                if (predictionRun > 0) {
                    --predictionRun;
                    predictions = lastPredictions;
                } else {
                    const int symbol = endpointPredictions.decode(reader);
                    if (symbol < 0 || symbol > predictionRepeatSymbol) {
                        return blockRefusal("an endpoint prediction code no symbol has", x, y);
                    }
                    if (symbol == predictionRepeatSymbol) {
                        // The run counts further groups and is bounded by the groups left after
                        // this one: with 3 groups across and 6 in all, group 4 allows at most 1
                        // more.
                        predictionRun = readChunkedCount(reader, 4) + minPredictionRun - 1;
                        const std::uint64_t group = static_cast<std::uint64_t>(y / 2) * groupsX + x / 2;
                        if (predictionRun > totalGroups - group - 1) {
                            return blockRefusal(("an endpoint prediction run of " + std::to_string(predictionRun + 1)
                                + " groups passes the slice's end").c_str(), x, y);
                        }
                    } else {
                        // lastPredictions starts at 0, so a repeat before any literal symbol
                        // repeats four fromLeft predictions.
                        lastPredictions = static_cast<std::uint32_t>(symbol);
                    }
                    predictions = lastPredictions;
                }
                // Bits 4 to 7 of the symbol are the lower-left and lower-right predictions; bits 0
                // to 3 serve this row, upper-left first.
                lowerPredictions[static_cast<std::size_t>(x >> 1)] = static_cast<std::uint8_t>(predictions >> 4);
            }
            const unsigned prediction = predictions & 3;
            predictions >>= 2;
            // fromAbove and fromAboveLeft read the other half of rowEndpoints; on row 0, or at
            // column 0 for above-left, there is no block to read.
            if (prediction == fromAbove || prediction == fromAboveLeft) {
                if (y == 0 || (prediction == fromAboveLeft && x == 0)) {
                    return blockRefusal("an endpoint taken from a block outside the slice", x, y);
                }
                endpoint = above[prediction == fromAbove ? x : x - 1];
            } else if (prediction == fromDelta) {
                const int delta = endpointDeltas.decode(reader);
                if (delta < 0 || delta >= endpointCount) {
                    return blockRefusal(("an endpoint delta past the " + std::to_string(endpointCount)
                        + " endpoints").c_str(), x, y);
                }
                // Deltas wrap modulo endpointCount: with 100 endpoints, 90 plus 15 gives 5.
                endpoint += delta;
                if (endpoint >= endpointCount) {
                    endpoint -= endpointCount;
                }
            }
            current[x] = static_cast<std::uint16_t>(endpoint);

            int selector = 0;
            // Blocks inside a run take history.at(0) without reading any code.
            if (selectorRun > 0) {
                --selectorRun;
                selector = history.at(0);
            } else {
                const int symbol = selectorCodes.decode(reader);
                if (symbol < 0 || symbol > runSymbol) {
                    return blockRefusal("a selector code no symbol has", x, y);
                }
                if (symbol == runSymbol) {
                    const int runLength = historySize > 0 ? selectorRunLengths.decode(reader) : -1;
                    if (runLength < 0 || runLength >= selectorRunLengthSymbols) {
                        return blockRefusal("a selector run without a valid length", x, y);
                    }
                    // Length 63 switches to a 7-bit chunked count. Either way the run is the
                    // length plus two further blocks, and it is checked against the blocks left in
                    // the slice.
                    selectorRun = (runLength == selectorRunLengthSymbols - 1 ? readChunkedCount(reader, 7)
                                                                             : static_cast<std::uint64_t>(runLength))
                        + minSelectorRun - 1;
                    const std::uint64_t block = static_cast<std::uint64_t>(y) * blocksX + x;
                    if (selectorRun > totalBlocks - block - 1) {
                        return blockRefusal(("a selector run of " + std::to_string(selectorRun + 1)
                            + " blocks passes the slice's end").c_str(), x, y);
                    }
                    selector = history.at(0);
                } else if (symbol >= selectorCount) {
                    // A history hit uses the selector and moves it halfway to the front; an entry
                    // at index 0 is already there.
                    const std::size_t index = static_cast<std::size_t>(symbol - selectorCount);
                    selector = history.at(index);
                    if (index != 0) {
                        history.use(index);
                    }
                } else {
                    selector = symbol;
                    // Only literal selectors enter the history.
                    history.add(selector);
                }
            }
            // Each block is the endpoint word followed by the selector word, 8 bytes, in row-major
            // block order.
            unsigned char* block = etc1 + (static_cast<std::size_t>(y) * blocksX + x) * 8;
            std::memcpy(block, &endpointWords[static_cast<std::size_t>(endpoint)], 4);
            std::memcpy(block + 4, &selectorWords[static_cast<std::size_t>(selector)], 4);
        }
        // Truncation is checked once per block row; decodeSlice turns this refusal into a size
        // message.
        if (reader.overran()) {
            return "the slice ends";
        }
    }
    return {};
}

std::string Etc1sCodebooks::decodePicture(
    ByteSpan colour, ByteSpan alpha, int width, int height, unsigned char* out) const
{
    const int blocksX = (width + 3) / 4;
    const int blocksY = (height + 3) / 4;
    // Without alpha, out receives the ETC1 blocks themselves, 8 bytes each; with alpha it receives
    // width x height RGBA texels, 4 bytes each.
    if (alpha.size == 0) {
        return decodeSlice(colour, blocksX, blocksY, out);
    }
    // Both slices first decode into scratch ETC1 blocks of the same layout, which are then read
    // texel by texel.
    const std::size_t bytes = static_cast<std::size_t>(blocksX) * blocksY * 8;
    std::unique_ptr<unsigned char[]> colourBlocks(new (std::nothrow) unsigned char[bytes]);
    std::unique_ptr<unsigned char[]> alphaBlocks(new (std::nothrow) unsigned char[bytes]);
    if (!colourBlocks || !alphaBlocks) {
        return "out of memory for " + std::to_string(bytes) + " bytes of ETC1S blocks";
    }
    std::string refusal = decodeSlice(colour, blocksX, blocksY, colourBlocks.get());
    if (refusal.empty()) {
        refusal = decodeSlice(alpha, blocksX, blocksY, alphaBlocks.get());
    }
    if (!refusal.empty()) {
        return refusal;
    }
    for (int blockY = 0; blockY < blocksY; ++blockY) {
        for (int blockX = 0; blockX < blocksX; ++blockX) {
            const std::size_t block = (static_cast<std::size_t>(blockY) * blocksX + blockX) * 8;
            unsigned char colours[4][3];
            unsigned char alphas[4][3];
            blockPalette(colourBlocks.get() + block, colours);
            blockPalette(alphaBlocks.get() + block, alphas);
            const std::uint32_t colourIndices = texelIndices(colourBlocks.get() + block);
            const std::uint32_t alphaIndices = texelIndices(alphaBlocks.get() + block);
            // Edge blocks are cropped: a width of 6 leaves 2 columns in the second block.
            const int rows = std::min(4, height - blockY * 4);
            const int columns = std::min(4, width - blockX * 4);
            for (int row = 0; row < rows; ++row) {
                unsigned char* texel = out + ((static_cast<std::size_t>(blockY) * 4 + row) * width + blockX * 4) * 4;
                for (int column = 0; column < columns; ++column, texel += 4) {
                    // The shift matches texelIndices: texels go down the columns within a block, 2
                    // bits each.
                    const int shift = (column * 4 + row) * 2;
                    const unsigned char* colour = colours[(colourIndices >> shift) & 3];
                    texel[0] = colour[0];
                    texel[1] = colour[1];
                    texel[2] = colour[2];
                    // Alpha is the alpha slice's green channel, which equals red and blue when
                    // that slice's endpoints are grey.
                    texel[3] = alphas[(alphaIndices >> shift) & 3][1];
                }
            }
        }
    }
    return {};
}

} // namespace glintvale
