// ETC1S data as BasisLZ codes it, built from codebooks and per-block choices given here, and
// the containers that hold it (KTX 2 with BasisLZ, .basis). The coding is the plainest the
// format allows: complete Huffman codes of (nearly) one length, every endpoint sent as a
// delta, every selector by its index; the bit writer is open for hand-made streams.
#pragma once

#include "ImageBytes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace imagefiles {

namespace etc1sfile {

// Bits least significant first, as Basis packs them.
class BitWriter {
public:
    void bits(std::uint32_t value, int count);
    // A symbol of a table written by fixedLengthTable(symbols).
    void symbol(std::uint32_t value, int symbols);
    // A count in chunks of chunkBits with a continuation bit (4 or 7).
    void chunkedCount(std::uint32_t value, int chunkBits);
    Bytes bytes() const { return out; }

private:
    Bytes out;
    int used = 0; // bits of the last byte in use
};

// A Huffman table of `symbols` symbols whose codes are codeLength(symbols) bits long, the
// first few one bit shorter where that makes the code complete; its code lengths are sent one
// by one through a code-length code of the same kind.
void fixedLengthTable(BitWriter& writer, int symbols);
int codeLength(int symbols);

struct Endpoint {
    int red, green, blue; // 5 bits each
    int intensity;        // 0..7
};

struct Codebooks {
    std::vector<Endpoint> endpoints;
    std::vector<std::array<std::uint8_t, 4>> selectors; // rows of 2-bit values, x = 0 lowest
    int historySize = 0;
};

// The global parts: endpoint codebook, selector codebook, slice tables.
struct GlobalParts {
    Bytes endpoints;
    Bytes selectors;
    Bytes tables;
};

GlobalParts globalParts(const Codebooks& codebooks);

// A slice whose blocks (raster order) use these endpoint and selector indices.
Bytes slice(const Codebooks& codebooks, int blocksX, int blocksY, const std::vector<int>& endpoints,
    const std::vector<int>& selectors);

// One picture of a level: its colour slice and (empty for none) alpha slice.
struct Picture {
    Bytes colour;
    Bytes alpha;
};

// The BasisLZ global data of a KTX 2 file whose pictures are listed level by level (then
// layer, face); slice offsets are relative to each level's data, which levelData returns.
Bytes basisLzGlobalData(const GlobalParts& parts, int endpointCount, int selectorCount,
    const std::vector<std::vector<Picture>>& levels, std::uint32_t imageFlags = 0);
Bytes basisLzLevelData(const std::vector<Picture>& level);

struct BasisFields {
    int width = 4;
    int height = 4;
    std::uint8_t format = 0; // 0 ETC1S, 1 UASTC
    std::uint16_t flags = 1; // 1 ETC1S, 2 y-flipped, 4 alpha slices
    std::uint8_t type = 0;   // 0 2D, 1 array, 2 cube map array, 3 video, 4 volume
    int images = 1;
};

// A .basis file: pictures[image][level], each level's size halving the top's.
Bytes basisFile(const BasisFields& fields, const Codebooks& codebooks,
    const std::vector<std::vector<Picture>>& pictures);

} // namespace etc1sfile

} // namespace imagefiles
