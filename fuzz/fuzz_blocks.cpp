// libFuzzer target: every 16 bytes of the input through every block decoder, as each
// family (BC4 reads the first 8). A short tail is padded with zeros.
#include "blocks/BlockDecoders.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace glintvale;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (std::size_t offset = 0; offset < size; offset += 16) {
        unsigned char block[16] = {};
        std::copy(data + offset, data + std::min(size, offset + 16), block);
        unsigned char rgba[64];
        for (const bool isSigned : {false, true}) {
            decodeBc4Block(block, isSigned, rgba);
            decodeBc5Block(block, isSigned, rgba);
            decodeBc6hBlock(block, isSigned, rgba);
        }
        decodeBc7Block(block, rgba);
    }
    return 0;
}
