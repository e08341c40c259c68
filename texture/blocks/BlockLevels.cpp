#include "blocks/BlockLevels.h"

#include "blocks/BlockDecoders.h"

#include <cstring>

namespace glintvale {

std::size_t blockBytes(BlockFamily family)
{
    return family == BlockFamily::bc1 || family == BlockFamily::bc4 ? 8 : 16;
}

std::size_t levelBytes(BlockFamily family, int width, int height)
{
    const std::size_t blocksAcross = (static_cast<std::size_t>(width < 1 ? 1 : width) + 3) / 4;
    const std::size_t blocksDown = (static_cast<std::size_t>(height < 1 ? 1 : height) + 3) / 4;
    return blocksAcross * blocksDown * blockBytes(family);
}

void decodeBlock(const BlockFormat& format, const unsigned char* block, unsigned char* rgba)
{
    switch (format.family) {
    case BlockFamily::bc1: decodeBc1Block(block, format.hasAlpha, rgba); break;
    case BlockFamily::bc2: decodeBc2Block(block, rgba); break;
    case BlockFamily::bc3: decodeBc3Block(block, rgba); break;
    case BlockFamily::bc4: decodeBc4Block(block, format.isSigned, rgba); break;
    case BlockFamily::bc5: decodeBc5Block(block, format.isSigned, rgba); break;
    case BlockFamily::bc6h: decodeBc6hBlock(block, format.isSigned, rgba); break;
    case BlockFamily::bc7: decodeBc7Block(block, rgba); break;
    }
}

void decodeBlockLevel(const BlockFormat& format, int width, int height, const unsigned char* blocks,
    unsigned char* out, int components)
{
    const std::size_t bytesPerBlock = blockBytes(format.family);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * components;
    const unsigned char* block = blocks;
    unsigned char rgba[64];
    for (int blockY = 0; blockY < (height + 3) / 4; ++blockY) {
        for (int blockX = 0; blockX < (width + 3) / 4; ++blockX, block += bytesPerBlock) {
            decodeBlock(format, block, rgba);
            // Blocks at the right and bottom edges may reach past the level.
            const int columns = width - blockX * 4 < 4 ? width - blockX * 4 : 4;
            const int rows = height - blockY * 4 < 4 ? height - blockY * 4 : 4;
            for (int y = 0; y < rows; ++y) {
                const unsigned char* in = rgba + 16 * y;
                unsigned char* texel = out + static_cast<std::size_t>(blockY * 4 + y) * rowBytes
                    + static_cast<std::size_t>(blockX * 4) * components;
                if (components == 4) {
                    std::memcpy(texel, in, static_cast<std::size_t>(columns) * 4);
                    continue;
                }
                for (int x = 0; x < columns; ++x, in += 4, texel += components) {
                    std::memcpy(texel, in, static_cast<std::size_t>(components));
                }
            }
        }
    }
}
} // namespace glintvale
