/*
 * Implements the byte helpers every file builder uses: little-endian packing, joining buffers,
 * splitting a value into bytes, and writing a whole buffer to disk.
 */
#include "ImageBytes.h"

#include <cstdio>

namespace imagefiles {

void appendLittleEndian(Bytes& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i) {
        // The cast keeps the low eight bits of each shifted value, so size 2 with 0x12345 appends
        // 0x45 then 0x23; size 0 appends nothing.
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

Bytes littleEndian16(std::initializer_list<int> values)
{
    Bytes bytes;
    // Negative values go in as their 32-bit two's-complement form, so -1 gives 0xFF, 0xFF.
    for (int value : values) {
        appendLittleEndian(bytes, static_cast<std::uint32_t>(value), 2);
    }
    return bytes;
}

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

unsigned char lowByte(int value)
{
    return static_cast<unsigned char>(value & 0xFF);
}

unsigned char highByte(int value)
{
    return static_cast<unsigned char>((value >> 8) & 0xFF);
}

bool writeFile(const std::string& path, const Bytes& bytes)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    // An empty vector's data() may be null, which fwrite must not be given.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose runs even when the write fell short, so the handle is always released, and a failure
    // to flush at close also makes the result false.
    return std::fclose(out) == 0 && written;
}

} // namespace imagefiles
