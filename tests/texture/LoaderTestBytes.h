// Bytes as the loader tests use them: building files little-endian, running a loader on a
// file held in memory, and reading the decoded rows back.
#pragma once

#include "FileData.h"
#include "Texture.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

using Bytes = std::vector<unsigned char>;

inline void appendLittleEndian(Bytes& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i) {
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

inline Bytes littleEndian16(std::initializer_list<int> values)
{
    Bytes bytes;
    for (int value : values) {
        appendLittleEndian(bytes, static_cast<std::uint32_t>(value), 2);
    }
    return bytes;
}

inline Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// The Loader's texture for the bytes as a whole file, or null when it refuses them.
template <class Loader>
std::unique_ptr<Texture> loadBytes(const Bytes& bytes)
{
    FileData file("test", bytes.data(), static_cast<int>(bytes.size()));
    Loader loader;
    return std::unique_ptr<Texture>(loader.load(&file));
}

// The bytes of texture row `row` (row 0 is the bottom of the picture).
inline Bytes textureRow(const Texture& texture, int row)
{
    const std::size_t stride = static_cast<std::size_t>(texture.width) * texture.components;
    const unsigned char* start = texture.pixels + row * stride;
    return Bytes(start, start + stride);
}
