// The bytes of image files as the builders and encoders make them, and the small pieces
// every byte-by-byte builder needs.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace imagefiles {

using Bytes = std::vector<unsigned char>;

// The lowest `size` bytes of value, least significant first.
void appendLittleEndian(Bytes& bytes, std::uint32_t value, int size);

// Each value as two bytes, least significant first.
Bytes littleEndian16(std::initializer_list<int> values);

Bytes join(std::initializer_list<Bytes> parts);

unsigned char lowByte(int value);
unsigned char highByte(int value);

// False when the file cannot be created or not all of it is written.
bool writeFile(const std::string& path, const Bytes& bytes);

} // namespace imagefiles
