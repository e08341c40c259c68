// libFuzzer target: ASTC levels through the level walker. The first byte picks the block
// size, the next two the level's width and height (1-64); the rest are the blocks, padded
// with zeros to the level's size.
#include "blocks/BlockLevels.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

using namespace glintvale;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr int sizes[14][2] = {{4, 4}, {5, 4}, {5, 5}, {6, 5}, {6, 6}, {8, 5}, {8, 6}, {8, 8}, {10, 5}, {10, 6},
        {10, 8}, {10, 10}, {12, 10}, {12, 12}};
    if (size < 3) {
        return 0;
    }
    const int* footprint = sizes[data[0] % 14];
    const BlockFormat format {BlockFamily::astc, false, false, footprint[0], footprint[1]};
    const int width = 1 + data[1] % 64;
    const int height = 1 + data[2] % 64;
    std::vector<unsigned char> blocks(levelBytes(format, width, height), 0);
    std::copy(data + 3, data + std::min(size, blocks.size() + 3), blocks.begin());
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4);
    decodeBlockLevel(format, width, height, blocks.data(), rgba.data(), 4);
    return 0;
}
