/*
 * Decodes S3TC, RGTC and BPTC levels into plain texels. decodeTopLevel checks a
 * CompressedTexture's format and buffer size, allocates a Texture and calls decodeCompressedLevel.
 * That function walks the level's 4x4 blocks in stored order, decodes each to 64 bytes of RGBA
 * through decodeBlock, and crops edge blocks into the output rows.
 */
#include "CompressedLevels.h"

#include "blocks/BlockDecoders.h"
#include "CompressedTexture.h"
#include "blocks/S3tcBlocks.h"
#include "Texture.h"

#include <cstddef>
#include <cstring>
#include <memory>

namespace glintvale {

namespace {

// BC1 to BC3 go through decodeS3tcBlock with the GL enum, which tells DXT1 RGB from DXT1 RGBA; the
// other families take only the signed flag.
void decodeBlock(const CompressedFormat& format, const unsigned char* block, unsigned char* rgba)
{
    switch (format.family) {
    case BlockFamily::bc1:
    case BlockFamily::bc2:
    case BlockFamily::bc3: decodeS3tcBlock(format.glFormat, block, rgba); break;
    case BlockFamily::bc4: decodeBc4Block(block, format.isSigned, rgba); break;
    case BlockFamily::bc5: decodeBc5Block(block, format.isSigned, rgba); break;
    case BlockFamily::bc6h: decodeBc6hBlock(block, format.isSigned, rgba); break;
    case BlockFamily::bc7: decodeBc7Block(block, rgba); break;
    }
}

} // namespace

void decodeCompressedLevel(const CompressedFormat& format, int width, int height, const unsigned char* blocks,
    unsigned char* out, int components)
{
    const std::size_t bytesPerBlock = blockBytes(format.family);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * components;
    // One pointer advances block by block, so blocks must lie row after row, (width + 3) / 4 to a
    // row, with no padding.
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
                // Four components copy a whole cropped block row at once; fewer keep each texel's
                // first components bytes, dropping alpha for 3 and leaving only red for 1.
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

Texture* decodeTopLevel(const CompressedTexture& texture)
{
    const CompressedFormat* format = findCompressedFormat(texture.format);
    // A negative dataSize would turn into a huge size_t in the comparison below, so it is refused
    // first.
    if (format == nullptr || texture.pixels == nullptr || texture.dataSize < 0) {
        return nullptr;
    }
    const std::size_t topLevelSize = CompressedTexture::levelSize(texture.format, texture.width, texture.height);
    // Only the top level has to be present; any lower levels in the buffer are not read.
    if (static_cast<std::size_t>(texture.dataSize) < topLevelSize) {
        return nullptr;
    }
    const int components = format->decodedComponents;
    std::unique_ptr<Texture> decoded = makeTexture(texture.width, texture.height, components, PixelFill::none);
    if (!decoded) {
        return nullptr;
    }
    // Decoding keeps the blocks' row order, so the flag carries over unchanged.
    decoded->rowZeroIsTop = texture.rowZeroIsTop;
    decodeCompressedLevel(*format, texture.width, texture.height, texture.pixels, decoded->pixels, components);
    // release hands ownership of the new texture to the caller.
    return decoded.release();
}

} // namespace glintvale
