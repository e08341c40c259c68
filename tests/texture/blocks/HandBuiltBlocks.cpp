/*
 * Builds the hand-made BC4, BC5, BC6H and BC7 block sets and runs the project's block decoders
 * over them. BlockWriter starts each 16-byte block as noise from a seeded std::mt19937 and then
 * overwrites chosen fields bit by bit, lowest bit first. bc7Sets and bc6hSets use it to fix the
 * mode, partition, rotation and index-selection fields, while rgtcSets pushes its bytes straight
 * into the set. Each set builder owns one generator with a fixed seed that runs across all its
 * sets in order, so adding, removing or reordering blocks changes the noise in every block after
 * them. decodeBlocks picks the decoder by family and writes 64 RGBA bytes per block.
 */
#include "HandBuiltBlocks.h"

#include "blocks/BlockDecoders.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <random>

using namespace glintvale;
using namespace imagefiles;

namespace {

// Writes fields into a 16-byte block lowest bit first; what is not written stays noise.
class BlockWriter {
public:
    // Draws sixteen numbers from the generator per block and keeps the low byte of each, so every
    // block made moves the shared sequence on by sixteen.
    explicit BlockWriter(std::mt19937& noise)
    {
        for (unsigned char& byte : block) {
            byte = static_cast<unsigned char>(noise());
        }
    }

    // The next `bits` bits of the block.
    BlockWriter& put(unsigned value, int bits)
    {
        // Fields written with put sit back to back from bit 0 in call order; a width of zero
        // writes nothing and leaves the position where it was.
        putAt(position, value, bits);
        position += bits;
        return *this;
    }

    // Writes the low `bits` bits of value at an absolute bit offset without moving the put
    // position, block bit n being bit n % 8 of byte n / 8; at 77 with 5 bits it fills bits 5-7 of
    // byte 9 and bits 0-1 of byte 10. Bits of value above `bits` are ignored.
    BlockWriter& putAt(int at, unsigned value, int bits)
    {
        assert(at + bits <= 128);
        for (int i = 0; i < bits; ++i) {
            const int mask = 1 << ((at + i) % 8);
            unsigned char& byte = block[(at + i) / 8];
            // Sets or clears only this one bit, so the noise in neighbouring bits of the byte
            // survives.
            byte = static_cast<unsigned char>((value >> i) & 1 ? byte | mask : byte & ~mask);
        }
        return *this;
    }

    void appendTo(Bytes& blocks) const
    {
        blocks.insert(blocks.end(), block, block + 16);
    }

private:
    unsigned char block[16];
    int position = 0;
};

// Noise payloads per mode, spread over its partitions, rotations and selections (at least
// two for each of those).
constexpr int payloadsPerMode = 96;

// Splits the per-mode total evenly over the shape count but never below two: 16 shapes give 6
// each, 32 give 3, and 64 give 2 rather than 1.
int payloadsPerShape(int shapes)
{
    return std::max(2, payloadsPerMode / shapes);
}

// The mode number's field widths as the BC7 mode table gives them.
struct Bc7Header {
    int partitionBits, rotationBits, indexSelectionBits;
};
// Indexed by mode number; widths are in bits, and a mode's shape count is 1 << (the sum of its
// three widths).
constexpr Bc7Header bc7Headers[8] = {
    {4, 0, 0}, {6, 0, 0}, {6, 0, 0}, {6, 0, 0}, {0, 2, 1}, {0, 2, 0}, {0, 0, 0}, {6, 0, 0}};

} // namespace

int blockSize(BlockFamily family)
{
    // BC4 holds one 8-byte channel per block; BC5, BC6H and BC7 blocks are 16 bytes.
    return family == BlockFamily::bc4 || family == BlockFamily::bc4Signed ? 8 : 16;
}

Bytes decodeBlocks(BlockFamily family, const Bytes& blocks)
{
    const std::size_t size = static_cast<std::size_t>(blockSize(family));
    // Each block decodes to 16 texels of RGBA, 64 bytes; the output size counts whole blocks only.
    Bytes rgba(blocks.size() / size * 64);
    for (std::size_t i = 0; i * size < blocks.size(); ++i) {
        const unsigned char* block = blocks.data() + i * size;
        unsigned char* out = rgba.data() + i * 64;
        switch (family) {
        case BlockFamily::bc4: decodeBc4Block(block, false, out); break;
        case BlockFamily::bc4Signed: decodeBc4Block(block, true, out); break;
        case BlockFamily::bc5: decodeBc5Block(block, false, out); break;
        case BlockFamily::bc5Signed: decodeBc5Block(block, true, out); break;
        case BlockFamily::bc6h: decodeBc6hBlock(block, false, out); break;
        case BlockFamily::bc6hSigned: decodeBc6hBlock(block, true, out); break;
        case BlockFamily::bc7: decodeBc7Block(block, out); break;
        }
    }
    return rgba;
}

std::vector<BlockSet> bc7Sets()
{
    // The fixed seed makes the sets the same on every run; one generator serves all eight modes
    // and the reserved set in order.
    std::mt19937 noise(7);
    std::vector<BlockSet> sets;
    for (int mode = 0; mode < 8; ++mode) {
        const Bc7Header& header = bc7Headers[mode];
        BlockSet set {"bc7-mode" + std::to_string(mode), BlockFamily::bc7, {}};
        // Every combination of the mode's header fields gets the same number of blocks: mode 0 has
        // 16 partitions at 6 each, mode 4 has 4 rotations times 2 selections at 12 each, and mode
        // 6 has one shape at 96.
        const int payloads =
            payloadsPerShape(1 << (header.partitionBits + header.rotationBits + header.indexSelectionBits));
        for (int partition = 0; partition < (1 << header.partitionBits); ++partition) {
            for (int rotation = 0; rotation < (1 << header.rotationBits); ++rotation) {
                for (int selection = 0; selection < (1 << header.indexSelectionBits); ++selection) {
                    for (int payload = 0; payload < payloads; ++payload) {
                        // The mode field is `mode` zero bits then a one, lowest bit first (mode 2
                        // writes 4 in 3 bits); the partition, rotation and selection fields follow
                        // it directly, and a field the mode lacks has width zero.
                        BlockWriter(noise)
                            .put(1u << mode, mode + 1)
                            .put(static_cast<unsigned>(partition), header.partitionBits)
                            .put(static_cast<unsigned>(rotation), header.rotationBits)
                            .put(static_cast<unsigned>(selection), header.indexSelectionBits)
                            .appendTo(set.blocks);
                    }
                }
            }
        }
        // All payload bits set and all clear: the widest end points and p-bits.
        BlockWriter(noise).put(1u << mode, mode + 1).put(~0u, 32).put(~0u, 32).put(~0u, 32).put(~0u, 32 - mode - 1)
            .appendTo(set.blocks);
        // The widths fill the block exactly: mode + 1 bits of mode field, then 96, then 31 - mode,
        // which is 128, so these two blocks carry no noise at all.
        BlockWriter(noise).put(1u << mode, mode + 1).put(0, 32).put(0, 32).put(0, 32).put(0, 32 - mode - 1)
            .appendTo(set.blocks);
        sets.push_back(std::move(set));
    }
    BlockSet reserved {"bc7-reserved", BlockFamily::bc7, {}};
    for (int payload = 0; payload < 4; ++payload) {
        // A zero first byte has no mode bit set in any of its eight positions.
        BlockWriter(noise).put(0, 8).appendTo(reserved.blocks);
    }
    sets.push_back(std::move(reserved));
    return sets;
}

std::vector<BlockSet> bc6hSets()
{
    // The mode field's value and width, and whether the mode has two subsets.
    struct Mode {
        unsigned value;
        int bits;
        bool partitioned;
    };
    constexpr Mode modes[] = {{0, 2, true}, {1, 2, true}, {2, 5, true}, {6, 5, true}, {10, 5, true}, {14, 5, true},
        {18, 5, true}, {22, 5, true}, {26, 5, true}, {30, 5, true}, {3, 5, false}, {7, 5, false}, {11, 5, false},
        {15, 5, false}};
    // Both families draw from this one generator, so a signed set gets different noise from the
    // unsigned set of the same mode.
    std::mt19937 noise(6);
    std::vector<BlockSet> sets;
    for (const BlockFamily family : {BlockFamily::bc6h, BlockFamily::bc6hSigned}) {
        const std::string prefix = family == BlockFamily::bc6h ? "bc6h-" : "bc6h-signed-";
        for (const Mode& mode : modes) {
            BlockSet set {prefix + "mode" + std::to_string(mode.value), family, {}};
            // An unpartitioned mode counts as one shape and gets 96 blocks; a partitioned one gets
            // 32 partitions times 3.
            const int partitions = mode.partitioned ? 32 : 1;
            for (int partition = 0; partition < partitions; ++partition) {
                for (int payload = 0; payload < payloadsPerShape(partitions); ++payload) {
                    BlockWriter writer(noise);
                    // The mode value goes in lowest bit first, in its 2 or 5 bits.
                    writer.put(mode.value, mode.bits);
                    if (mode.partitioned) {
                        // Every partitioned mode keeps its partition number at bits 77-81.
                        writer.putAt(77, static_cast<unsigned>(partition), 5);
                    }
                    writer.appendTo(set.blocks);
                }
            }
            sets.push_back(std::move(set));
        }
        BlockSet reserved {prefix + "reserved", family, {}};
        // Five-bit mode values that have no entry in the list above.
        for (const unsigned value : {19u, 23u, 27u, 31u}) {
            BlockWriter(noise).put(value, 5).appendTo(reserved.blocks);
        }
        sets.push_back(std::move(reserved));
    }
    return sets;
}

std::vector<BlockSet> rgtcSets()
{
    // End point pairs as stored bytes: both orders, equal, the extremes, and for signed
    // blocks -128 (0x80), -127 (0x81), 0 and 127 (0x7F).
    const int pairs[][2] = {{200, 30}, {30, 200}, {255, 0}, {0, 255}, {90, 90}, {1, 0}, {0, 1}, {0x80, 0x7F},
        {0x7F, 0x80}, {0x81, 0x7F}, {0x80, 0x80}, {0x00, 0x81}, {0xF0, 0x10}, {0x10, 0xF0}};
    // Codes 0-7 twice: every palette entry at two texels.
    std::uint64_t everyCode = 0;
    // Three bits per texel over 16 texels fill 48 bits; texel t gets code t % 8, so texel 9 holds
    // code 1 at bits 27-29.
    for (int texel = 0; texel < 16; ++texel) {
        everyCode |= static_cast<std::uint64_t>(texel % 8) << (3 * texel);
    }
    std::mt19937 noise(4);
    std::vector<BlockSet> sets;
    for (const BlockFamily family :
        {BlockFamily::bc4, BlockFamily::bc4Signed, BlockFamily::bc5, BlockFamily::bc5Signed}) {
        const bool signedFamily = family == BlockFamily::bc4Signed || family == BlockFamily::bc5Signed;
        const bool twoChannels = family == BlockFamily::bc5 || family == BlockFamily::bc5Signed;
        BlockSet set {std::string(twoChannels ? "bc5" : "bc4") + (signedFamily ? "-signed" : "") + "-end-points",
            family, {}};
        for (const auto& pair : pairs) {
            for (int channel = 0; channel < (twoChannels ? 2 : 1); ++channel) {
                // The second channel gets the pair reversed, so both channels see both orders.
                const int first = channel == 0 ? pair[0] : pair[1];
                const int second = channel == 0 ? pair[1] : pair[0];
                // Each channel is 8 bytes: the two stored end points, then the 48-bit index field
                // in little-endian byte order.
                set.blocks.push_back(static_cast<unsigned char>(first));
                set.blocks.push_back(static_cast<unsigned char>(second));
                for (int i = 0; i < 6; ++i) {
                    set.blocks.push_back(static_cast<unsigned char>(everyCode >> (8 * i)));
                }
            }
        }
        // Sixty-four blocks of pure noise per family follow the hand-built ones, blockSize bytes
        // each.
        for (int payload = 0; payload < 64; ++payload) {
            for (int i = 0; i < blockSize(family); ++i) {
                set.blocks.push_back(static_cast<unsigned char>(noise()));
            }
        }
        sets.push_back(std::move(set));
    }
    return sets;
}
