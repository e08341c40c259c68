// A KTX file's picture as the loaders use it: its format and size, how the file holds it, and
// where every stored level lies. Both containers' readers fill one; a LevelReader then takes
// each level's faces to where they are used.
#pragma once

#include "ktx/KtxFormats.h"
#include "ktx/Supercompression.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace glintvale {

namespace ktx {

// The 12 bytes each container starts with: the loaders' signatures.
constexpr unsigned char ktx1Identifier[12] = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, '\r', '\n', 0x1A, '\n'};
constexpr unsigned char ktx2Identifier[12] = {0xAB, 'K', 'T', 'X', ' ', '2', '0', 0xBB, '\r', '\n', 0x1A, '\n'};

// A level as the file holds it: its first array layer's faces come first.
struct StoredLevel {
    const unsigned char* data;
    std::size_t length; // bytes in the file
    std::uint64_t stated; // bytes of the whole level once inflated
    int rowAlignment = 1; // 4 where a KTX 1 file pads plain rows to 4 bytes
};

struct Image {
    const char* container = ""; // "KTX 1", "KTX 2"
    PixelFormat format;
    int width = 0;
    int height = 0;
    int levels = 1;
    int faces = 1;
    std::uint32_t layers = 0; // 0: not an array
    const char* supercompression = nullptr; // "zstd", "zlib"
    Scheme scheme = Scheme::zstd; // when supercompression is set
    bool bigEndian = false;
    bool firstRowIsTop = true; // the file's first stored row is the top of the picture

    std::vector<StoredLevel> stored;
    // Levels decoded from Basis data, which stored then points into.
    std::unique_ptr<unsigned char[]> transcoded;

    int levelWidth(int level) const { return width >> level > 0 ? width >> level : 1; }
    int levelHeight(int level) const { return height >> level > 0 ? height >> level : 1; }
    // Bytes of one stored face of a level, and of one of its plain rows.
    std::size_t faceBytes(int level) const;
    std::size_t rowBytes(int level) const { return faceBytes(level) / static_cast<std::size_t>(levelHeight(level)); }

    // Makes transcoded room for every face of every level, left uninitialised so pages a
    // refused slice never reaches are never touched. False, with the reason naming `what`
    // ("UASTC levels"), when it cannot be allocated.
    bool allocateTranscoded(const char* what);

    // "KTX 2 BC7_UNORM_BLOCK, zstd, 10 levels, cube map", for tools.
    std::string description() const;
};

// The header's size fields as a container names and stores them.
struct Shape {
    const char* facesField; // "numberOfFaces", "faceCount"
    const char* levelsField;
    std::uint32_t width, height, depth, layers, faces, levels;
};

// Checks the shape against what the library reads (a 2D picture, 1 or 6 faces, a level count
// the size allows; a cube map when `faces` is 6) and stores it in image. A face count of 0,
// which writers are known to store, reads as 1. False, with the reason set, otherwise.
bool setShape(const Shape& shape, int faces, Image& image);

// Bytes of one face of width x height: whole blocks, or rows padded to rowAlignment.
std::uint64_t faceBytes(const PixelFormat& format, int width, int height, int rowAlignment);

// Whether the KTXorientation entry of a key/value block puts the picture's top in the first stored row; true
// when it has none. Keys compare without regard to case, as writers spell them both ways.
bool firstRowIsTopIn(const unsigned char* keyValues, std::size_t size, bool bigEndian);

} // namespace ktx

} // namespace glintvale
