/*
 * Sizes and decodes whole levels of block-compressed texels for every family in BlockFamily.
 * decodeBlockLevel splits a level into bands of block rows through decodeInBands. It hands each
 * band to decodeAstcRows or decodeFourByFourRows, and each of these writes only the output rows
 * its band covers. The four-by-four path reaches single blocks through decodeBlock, which picks
 * the family's decoder, while ASTC bands go straight to decodeAstcLevel. Bands share the read-only
 * blocks, the output buffer and, for ASTC, a mutex-guarded reason from the topmost band that
 * reported one. Output rows keep the blocks' row order, and edge blocks are cropped to the level.
 */
#include "blocks/BlockLevels.h"

#include "blocks/AstcLevel.h"
#include "blocks/BlockDecoders.h"
#include "blocks/LevelBands.h"
#include "blocks/UastcBlocks.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

namespace glintvale {

namespace {

// Blocks needed to cover a count of texels, rounded up, with a count below 1 taken as 1: 10 texels
// of 4-wide blocks need (10 + 3) / 4 = 3, and 0 texels still need 1.
std::size_t blocksAlong(int texels, int blockTexels)
{
    return (static_cast<std::size_t>(texels < 1 ? 1 : texels) + static_cast<std::size_t>(blockTexels) - 1)
        / static_cast<std::size_t>(blockTexels);
}

// Copies RGBA texels into rows of `components` bytes per texel.
void copyComponents(const unsigned char* rgba, std::size_t texels, unsigned char* out, int components)
{
    if (components == 4 && texels == 4) {
        std::memcpy(out, rgba, 16); // a whole block row, the common case, copied inline
        return;
    }
    if (components == 4) {
        std::memcpy(out, rgba, texels * 4);
        return;
    }
    // Fewer components keep each texel's first bytes: 3 drops alpha and 1 keeps only red. The
    // input steps 4 bytes per texel and the output steps components bytes.
    for (std::size_t i = 0; i < texels; ++i, rgba += 4, out += components) {
        std::memcpy(out, rgba, static_cast<std::size_t>(components));
    }
}

// ASTC block rows first..end of a level, into the rows of out they cover.
const char* decodeAstcRows(const BlockFormat& format, int width, int height, const unsigned char* blocks,
    unsigned char* out, int components, int first, int end)
{
    // top is the band's first texel row, and rows stops at the level's height: with 6-high blocks,
    // a height of 14 and block rows 1 to 3, top is 6 and rows is min(18, 14) - 6 = 8.
    const int top = first * format.blockHeight;
    const int rows = std::min(end * format.blockHeight, height) - top;
    // ASTC blocks are 16 bytes each, so the band's blocks begin first whole block rows into the
    // level.
    const unsigned char* bandBlocks =
        blocks + static_cast<std::size_t>(first) * blocksAlong(width, format.blockWidth) * 16;
    unsigned char* bandOut = out + static_cast<std::size_t>(top) * static_cast<std::size_t>(width) * components;
    // Four components is decodeAstcLevel's own layout, so it writes straight into out; other
    // counts go through a scratch RGBA buffer and copyComponents.
    if (components == 4) {
        return decodeAstcLevel(format.blockWidth, format.blockHeight, width, rows, bandBlocks, bandOut);
    }
    const std::size_t texels = static_cast<std::size_t>(width) * static_cast<std::size_t>(rows);
    // Allocated without throwing: the band may run on a thread of its own, where an exception
    // would end the process.
    const std::unique_ptr<unsigned char[]> rgba(new (std::nothrow) unsigned char[texels * 4]);
    // Without the scratch buffer the band still fills every texel with the first components bytes
    // of the error colour, so out is written either way.
    if (!rgba) {
        const unsigned char errorColor[4] = {255, 0, 255, 255};
        for (std::size_t i = 0; i < texels; ++i) {
            std::memcpy(bandOut + i * components, errorColor, static_cast<std::size_t>(components));
        }
        return "out of memory for the decoded ASTC texels";
    }
    // The reason is returned only after the copy, so the texels land in out whether or not the
    // band decoded cleanly.
    const char* reason = decodeAstcLevel(format.blockWidth, format.blockHeight, width, rows, bandBlocks, rgba.get());
    copyComponents(rgba.get(), texels, bandOut, components);
    return reason;
}

// 4x4 block rows first..end of a level of any other family, into the rows of out they cover.
void decodeFourByFourRows(const BlockFormat& format, int width, int height, const unsigned char* blocks,
    unsigned char* out, int components, int first, int end)
{
    // Blocks here are always 4x4, so the pointer starts first rows of (width + 3) / 4 blocks in; a
    // width of 10 gives 3 blocks a row.
    const std::size_t bytesPerBlock = blockBytes(format.family);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * components;
    const int blocksAcross = (width + 3) / 4;
    const unsigned char* block = blocks + static_cast<std::size_t>(first) * blocksAcross * bytesPerBlock;
    unsigned char rgba[64];
    // The pointer walks the blocks in stored order, one block row after another, so blocks must
    // lie with no padding between rows.
    for (int blockY = first; blockY < end; ++blockY) {
        for (int blockX = 0; blockX < blocksAcross; ++blockX, block += bytesPerBlock) {
            decodeBlock(format, block, rgba);
            // Blocks at the right and bottom edges may reach past the level.
            const int columns = width - blockX * 4 < 4 ? width - blockX * 4 : 4;
            // With width 10, the third block gives columns 10 - 8 = 2; with height 6, the second
            // block row gives 2 rows.
            const int rows = height - blockY * 4 < 4 ? height - blockY * 4 : 4;
            for (int y = 0; y < rows; ++y) {
                // Row y of the block lands on texel row blockY * 4 + y; each decoded block row is
                // 16 bytes of rgba.
                unsigned char* texel = out + static_cast<std::size_t>(blockY * 4 + y) * rowBytes
                    + static_cast<std::size_t>(blockX * 4) * components;
                copyComponents(rgba + 16 * y, static_cast<std::size_t>(columns), texel, components);
            }
        }
    }
}

} // namespace

std::size_t blockBytes(BlockFamily family)
{
    switch (family) {
    case BlockFamily::bc1:
    case BlockFamily::bc4:
    case BlockFamily::etc1:
    case BlockFamily::etc2:
    case BlockFamily::eacR11: return 8;
    default: return 16;
    }
}

// A 10x6 BC1 level is 3 by 2 blocks of 8 bytes, 48 bytes.
std::size_t levelBytes(const BlockFormat& format, int width, int height)
{
    return blocksAlong(width, format.blockWidth) * blocksAlong(height, format.blockHeight) * blockBytes(format.family);
}

// For ASTC the rgba buffer must hold blockWidth * blockHeight * 4 bytes, up to 576 for 12x12
// blocks, because the block is decoded as a level exactly one block in size.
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
    case BlockFamily::etc1:
    case BlockFamily::etc2: decodeEtc2RgbBlock(block, format.hasAlpha, rgba); break;
    case BlockFamily::etc2Eac: decodeEtc2RgbaBlock(block, rgba); break;
    case BlockFamily::eacR11: decodeEacR11Block(block, format.isSigned, rgba); break;
    case BlockFamily::eacRg11: decodeEacRg11Block(block, format.isSigned, rgba); break;
    case BlockFamily::astc:
        decodeAstcLevel(format.blockWidth, format.blockHeight, format.blockWidth, format.blockHeight, block, rgba);
        break;
    case BlockFamily::uastc: uastcToRgba(block, rgba); break;
    }
}

const char* decodeBlockLevel(const BlockFormat& format, int width, int height, const unsigned char* blocks,
    unsigned char* out, int components)
{
    // A height below 1 gives no block rows, so nothing is written; otherwise rows round up as in
    // levelBytes.
    const int blockRows = height < 1 ? 0 : static_cast<int>(blocksAlong(height, format.blockHeight));
    const std::size_t texels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // BC6H, BC7, ASTC and UASTC are the slower families, so their work estimate passed to
    // decodeInBands is scaled by slowBlockWeight.
    const bool slowBlocks = format.family == BlockFamily::bc6h || format.family == BlockFamily::bc7
        || format.family == BlockFamily::astc || format.family == BlockFamily::uastc;
    const std::size_t work = slowBlocks ? texels * slowBlockWeight : texels;
    // Only the ASTC path can report a reason; every other family returns null after its bands
    // finish.
    if (format.family != BlockFamily::astc) {
        decodeInBands(blockRows, work, [&](int first, int end) {
            decodeFourByFourRows(format, width, height, blocks, out, components, first, end);
        });
        return nullptr;
    }
    // Of the bands that report, the one nearest the top speaks for the level, whichever
    // thread finished first.
    std::mutex reasonLock;
    // reasonRow starts past every band's first row, so the first band that reports always wins,
    // and a later band nearer the top replaces it.
    int reasonRow = blockRows;
    const char* reason = nullptr;
    decodeInBands(blockRows, work, [&](int first, int end) {
        if (const char* bandReason = decodeAstcRows(format, width, height, blocks, out, components, first, end)) {
            // Bands may report at the same time, so the comparison and both writes happen under
            // the lock.
            const std::lock_guard<std::mutex> hold(reasonLock);
            if (first < reasonRow) {
                reasonRow = first;
                reason = bandReason;
            }
        }
    });
    return reason;
}

} // namespace glintvale
