// Basis Universal's ETC1S data as BasisLZ compresses it: global endpoint and selector
// codebooks and the Huffman tables every slice is coded with, then slices of blocks that pick
// their entries. Decoded to standard ETC1 blocks (both halves alike, differential mode), or
// with an alpha slice to RGBA texels. Pure and read-only once read: safe on any thread.
#pragma once

#include "blocks/HuffmanTable.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace glintvale {

struct ByteSpan {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

// Where a file keeps the global part, and how many entries each codebook has.
struct Etc1sGlobalData {
    int endpointCount = 0;
    int selectorCount = 0;
    ByteSpan endpoints;
    ByteSpan selectors;
    ByteSpan tables;
};

class Etc1sCodebooks {
public:
    // Empty when read, else why not.
    std::string read(const Etc1sGlobalData& global);

    // One slice of blocksX x blocksY blocks into 8-byte ETC1 blocks, in the slice's raster
    // order. Runs, references and codes are checked against the codebooks and the slice's
    // size; empty when every block decoded, else why not (the blocks are then partly written).
    std::string decodeSlice(ByteSpan slice, int blocksX, int blocksY, unsigned char* etc1) const;

    // A picture of width x height texels from its colour slice and, where alpha.size is not 0,
    // its alpha slice (whose green channel is the alpha). Without alpha: ETC1 blocks; with it:
    // width x height RGBA texels, rows in the slices' order.
    std::string decodePicture(ByteSpan colour, ByteSpan alpha, int width, int height, unsigned char* out) const;

private:
    std::string readEndpoints(ByteSpan data);
    std::string readSelectors(ByteSpan data);
    std::string readTables(ByteSpan data);
    std::string decodeBlocks(LsbBitReader& reader, int blocksX, int blocksY, unsigned char* etc1) const;

    int endpointCount = 0;
    int selectorCount = 0;
    // The first four bytes of each endpoint's ETC1 block: colours, tables, the mode bits.
    std::vector<std::uint32_t> endpointWords;
    // The last four bytes of each selector's ETC1 block: the texels' index bits.
    std::vector<std::uint32_t> selectorWords;
    HuffmanTable endpointPredictions;
    HuffmanTable endpointDeltas;
    HuffmanTable selectorCodes;
    HuffmanTable selectorRunLengths;
    int historySize = 0;
};

} // namespace glintvale
