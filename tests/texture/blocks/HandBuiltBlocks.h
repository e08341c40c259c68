// Block sets built field by field for the modes, partitions, rotations, index selections and
// end point orders that an encoder rarely or never picks. Each set is the blocks of one
// family back to back; the rest of each block (end points, p-bits, indices) is seeded noise,
// so every set is the same on every run. Shared by the OpenGL test (Mesa decodes the sets)
// and the Pillow reference test (through block_samples).
#pragma once

#include "ImageBytes.h"

#include <string>
#include <vector>

enum class BlockFamily { bc4, bc4Signed, bc5, bc5Signed, bc6h, bc6hSigned, bc7 };

struct BlockSet {
    std::string name;
    BlockFamily family;
    imagefiles::Bytes blocks;
};

int blockSize(BlockFamily family);

// Our decoder on every block of the set: 64 bytes of RGBA per block.
imagefiles::Bytes decodeBlocks(BlockFamily family, const imagefiles::Bytes& blocks);

// BC7: every mode with every partition number, rotation and index selection it has; and the
// reserved first byte 0.
std::vector<BlockSet> bc7Sets();

// BC6H, unsigned and signed: every mode with every partition number; and the reserved modes.
std::vector<BlockSet> bc6hSets();

// BC4 and BC5, unsigned and signed: end point pairs in both orders (eight- and six-value
// palettes), equal ends, the extremes and signed -128, with every code.
std::vector<BlockSet> rgtcSets();
