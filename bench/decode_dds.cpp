// DDS loading of 2048x2048 files built in memory at start-up: DXT5 blocks with a full
// mipmap chain, and uncompressed 32-bit blue-green-red-alpha. stb_image does not read DDS,
// so only our loader runs.
#include "DecodeBench.h"

#include "DdsLoader.h"

#include <cstdint>

namespace {

constexpr int side = 2048;

void append32(Bytes& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

// Magic and the 124-byte header with the fields the loader reads.
Bytes header(std::uint32_t pixelFlags, const char* fourCc, std::uint32_t bitCount, std::uint32_t mipmapCount)
{
    Bytes bytes = {'D', 'D', 'S', ' '};
    append32(bytes, 124);
    append32(bytes, 0x1007);
    append32(bytes, side);
    append32(bytes, side);
    append32(bytes, 0);
    append32(bytes, 0);
    append32(bytes, mipmapCount);
    bytes.resize(76, 0);
    append32(bytes, 32);
    append32(bytes, pixelFlags);
    bytes.insert(bytes.end(), fourCc, fourCc + 4);
    append32(bytes, bitCount);
    for (std::uint32_t mask : {0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u}) {
        append32(bytes, mask);
    }
    bytes.resize(128, 0);
    return bytes;
}

void appendNoise(Bytes& bytes, std::size_t count)
{
    unsigned noise = 4242;
    for (std::size_t i = 0; i < count; ++i) {
        noise = noise * 1664525u + 1013904223u;
        bytes.push_back(static_cast<unsigned char>(noise >> 24));
    }
}

Bytes dxt5WithMipmaps()
{
    Bytes file = header(0x4, "DXT5", 0, 12);
    std::size_t chain = 0;
    for (int size = side; size >= 1; size /= 2) {
        chain += static_cast<std::size_t>((size + 3) / 4) * ((size + 3) / 4) * 16;
    }
    appendNoise(file, chain);
    return file;
}

Bytes bgra32()
{
    Bytes file = header(0x41, "\0\0\0\0", 32, 0);
    appendNoise(file, static_cast<std::size_t>(side) * side * 4);
    return file;
}

const Bytes& dxt5File()
{
    static const Bytes file = dxt5WithMipmaps();
    return file;
}

const Bytes& bgra32File()
{
    static const Bytes file = bgra32();
    return file;
}

[[maybe_unused]] const bool registered = [] {
    registerGlintvale<DdsLoader>("DdsDxt5", dxt5File);
    registerGlintvale<DdsLoader>("DdsBgra32", bgra32File);
    return true;
}();

} // namespace
