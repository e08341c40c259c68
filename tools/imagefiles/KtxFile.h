// KTX 1 and KTX 2 files byte by byte: the header fields as given (right or wrong), key/value
// entries, and each level's bytes exactly as given; KTX 2 levels supercompressed with
// Zstandard or zlib on request.
#pragma once

#include "ImageBytes.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace imagefiles {

namespace ktxfile {

using KeyValues = std::vector<std::pair<std::string, std::string>>;

// OpenGL enums the tests name most.
constexpr std::uint32_t glUnsignedByte = 0x1401;
constexpr std::uint32_t glUnsignedShort = 0x1403;
constexpr std::uint32_t glRgba = 0x1908;
constexpr std::uint32_t glRgb = 0x1907;
constexpr std::uint32_t glRgba8 = 0x8058;

struct Ktx1Fields {
    std::uint32_t glType = glUnsignedByte;
    std::uint32_t glTypeSize = 1;
    std::uint32_t glFormat = glRgba;
    std::uint32_t glInternalFormat = glRgba8;
    std::uint32_t glBaseInternalFormat = glRgba;
    std::uint32_t width = 4;
    std::uint32_t height = 4;
    std::uint32_t depth = 0;
    std::uint32_t arrayElements = 0;
    std::uint32_t faces = 1;
    std::uint32_t levels = 1;
    // Every header field and imageSize in the other byte order; level bytes stay as given.
    bool bigEndian = false;
    KeyValues keyValues;
    // Stated before each level; empty: the level's size (one face's for a non-array cube map).
    std::vector<std::uint32_t> imageSizes;
};

// Block data: glType and glFormat 0, glTypeSize 1.
Ktx1Fields ktx1Compressed(std::uint32_t glInternalFormat, std::uint32_t width, std::uint32_t height);

// levels: each level's bytes, all layers and faces, padding included.
Bytes ktx1File(const Ktx1Fields& fields, const std::vector<Bytes>& levels);

enum Scheme : std::uint32_t { none = 0, basisLz = 1, zstd = 2, zlib = 3 };

struct Ktx2Fields {
    std::uint32_t vkFormat = 37; // R8G8B8A8_UNORM
    std::uint32_t typeSize = 1;
    std::uint32_t width = 4;
    std::uint32_t height = 4;
    std::uint32_t depth = 0;
    std::uint32_t layers = 0;
    std::uint32_t faces = 1;
    std::uint32_t levels = 1;
    std::uint32_t scheme = none;
    std::uint8_t colorModel = 1; // RGBSDA
    KeyValues keyValues;
    // The descriptor's samples, by channel identifier (ETC1S: 0 RGB, 15 alpha); none by default.
    std::vector<std::uint8_t> sampleChannels;
    Bytes globalData; // supercompression global data (BasisLZ), after the key/value data
};

// The level index's place: entry i (byte offset, length, uncompressed length) is here.
constexpr std::size_t ktx2LevelIndex = 80;

// levels: each level's bytes before supercompression, level 0 first.
Bytes ktx2File(const Ktx2Fields& fields, const std::vector<Bytes>& levels);

// bytes as the scheme's library compresses them.
Bytes zstdCompressed(const Bytes& bytes);
Bytes zlibCompressed(const Bytes& bytes);

} // namespace ktxfile

} // namespace imagefiles
