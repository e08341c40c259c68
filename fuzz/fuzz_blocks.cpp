// libFuzzer target: every 16 bytes of the input through every 4x4 block decoder, as each
// family (the 8-byte families read the first 8), and as UASTC: decoded, and through its ASTC
// and BC7 repacks (the BC7 result decoded again). A short tail is padded with zeros.
#include "blocks/BlockDecoders.h"
#include "blocks/UastcBlocks.h"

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
        for (const bool flag : {false, true}) {
            decodeBc1Block(block, flag, rgba);
            decodeBc4Block(block, flag, rgba);
            decodeBc5Block(block, flag, rgba);
            decodeBc6hBlock(block, flag, rgba);
            decodeEtc2RgbBlock(block, flag, rgba);
            decodeEacR11Block(block, flag, rgba);
            decodeEacRg11Block(block, flag, rgba);
        }
        decodeBc2Block(block, rgba);
        decodeBc3Block(block, rgba);
        decodeBc7Block(block, rgba);
        decodeEtc2RgbaBlock(block, rgba);
        uastcToRgba(block, rgba);
        unsigned char repacked[16];
        uastcToAstc(block, repacked);
        uastcToBc7(block, repacked);
        decodeBc7Block(repacked, rgba);
    }
    return 0;
}
