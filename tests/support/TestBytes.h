// Byte helpers the tests share: filler whose every byte differs from its neighbours, parts
// joined into one run, whole files, and how far two decodes lie apart.
#pragma once

#include "ImageBytes.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// `count` bytes of start, start + step, start + 2 step, ... (mod 256): a wrong offset or a
// dropped byte shows as a different value.
inline imagefiles::Bytes counting(std::size_t count, int step = 7, int start = 1)
{
    imagefiles::Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<unsigned char>(i * static_cast<std::size_t>(step) + static_cast<std::size_t>(start));
    }
    return bytes;
}

inline imagefiles::Bytes joined(const std::vector<imagefiles::Bytes>& parts)
{
    imagefiles::Bytes all;
    for (const imagefiles::Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Deterministic pseudo-random bytes.
inline imagefiles::Bytes noiseBytes(std::size_t count, unsigned seed)
{
    imagefiles::Bytes bytes(count);
    unsigned state = seed * 2654435761u + 1;
    for (unsigned char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<unsigned char>(state >> 24);
    }
    return bytes;
}

// A copy of the bytes with one changed.
inline imagefiles::Bytes withByte(imagefiles::Bytes bytes, std::size_t at, unsigned char value)
{
    bytes.at(at) = value;
    return bytes;
}

// The whole file; empty when it cannot be read.
inline imagefiles::Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return imagefiles::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The largest difference between bytes at the same place; 256, more than any two bytes can
// differ, when the sizes differ, so a short or long decode never passes as a close one.
inline int largestDifference(const imagefiles::Bytes& first, const imagefiles::Bytes& second)
{
    if (first.size() != second.size()) {
        return 256;
    }
    int largest = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        largest = std::max(largest, std::abs(first[i] - second[i]));
    }
    return largest;
}

// The largest difference over the first `channels` channels of RGBA texel `texel`.
inline int texelDifference(const imagefiles::Bytes& first, const imagefiles::Bytes& second, std::size_t texel, int channels)
{
    int largest = 0;
    for (std::size_t channel = 0; channel < static_cast<std::size_t>(channels); ++channel) {
        largest = std::max(largest, std::abs(first[texel * 4 + channel] - second[texel * 4 + channel]));
    }
    return largest;
}
