/*
 * Builds KTX 1 and KTX 2 files byte by byte from caller-given header fields and level bytes, plus
 * the Zstandard and zlib compressors KTX 2 levels may be stored with. KTX 1 writes its header in
 * either byte order and each level after its size. KTX 2 lays out header, level index, one basic
 * data format descriptor, key/value data and optional global data, then fills the reserved index
 * while appending levels smallest first. The anonymous-namespace helpers do the integer packing,
 * padding and key/value encoding both formats share.
 */
#include "KtxFile.h"

#include <zlib.h>
#include <zstd.h>

namespace imagefiles {

namespace ktxfile {

namespace {

constexpr unsigned char ktx1Identifier[12] = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, '\r', '\n', 0x1A, '\n'};
constexpr unsigned char ktx2Identifier[12] = {0xAB, 'K', 'T', 'X', ' ', '2', '0', 0xBB, '\r', '\n', 0x1A, '\n'};

// Big-endian puts the most significant byte first, for KTX 1's other byte order.
void appendU32(Bytes& bytes, std::uint32_t value, bool bigEndian)
{
    if (bigEndian) {
        for (int i = 3; i >= 0; --i) {
            bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
        }
    } else {
        appendLittleEndian(bytes, value, 4);
    }
}

// Two little-endian 32-bit halves, low half first.
void appendU64(Bytes& bytes, std::uint64_t value)
{
    appendLittleEndian(bytes, static_cast<std::uint32_t>(value), 4);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(value >> 32), 4);
}

// alignment must not be 0; appends zeros until the size is a multiple of it, nothing if it already
// is.
void padTo(Bytes& bytes, std::size_t alignment)
{
    while (bytes.size() % alignment != 0) {
        bytes.push_back(0);
    }
}

// Overwrites eight bytes that already exist, so at + 8 must be within the buffer, as it is inside
// the resized level index.
void putU64(Bytes& bytes, std::size_t at, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i) {
        bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

// Each entry: its size, the key, a NUL, the value with its own NUL, padding to 4 bytes.
Bytes keyValueData(const KeyValues& keyValues, bool bigEndian)
{
    Bytes bytes;
    for (const auto& [key, value] : keyValues) {
        // The size counts both NULs but not the padding: key "a" and value "bc" give 5, and 4 + 5
        // = 9 bytes are padded with 3 zeros to 12.
        appendU32(bytes, static_cast<std::uint32_t>(key.size() + 1 + value.size() + 1), bigEndian);
        bytes.insert(bytes.end(), key.begin(), key.end());
        bytes.push_back(0);
        bytes.insert(bytes.end(), value.begin(), value.end());
        bytes.push_back(0);
        padTo(bytes, 4);
    }
    return bytes;
}

} // namespace

Ktx1Fields ktx1Compressed(std::uint32_t glInternalFormat, std::uint32_t width, std::uint32_t height)
{
    Ktx1Fields fields;
    fields.glType = 0;
    fields.glFormat = 0;
    fields.glInternalFormat = glInternalFormat;
    fields.glBaseInternalFormat = glRgba;
    fields.width = width;
    fields.height = height;
    return fields;
}

Bytes ktx1File(const Ktx1Fields& fields, const std::vector<Bytes>& levels)
{
    Bytes bytes(ktx1Identifier, ktx1Identifier + sizeof ktx1Identifier);
    const bool big = fields.bigEndian;
    const Bytes keyValues = keyValueData(fields.keyValues, big);
    // The endianness word 0x04030201 goes through appendU32 like every other field, so it comes
    // out in the chosen byte order.
    for (std::uint32_t value : {std::uint32_t {0x04030201}, fields.glType, fields.glTypeSize, fields.glFormat,
             fields.glInternalFormat, fields.glBaseInternalFormat, fields.width, fields.height, fields.depth,
             fields.arrayElements, fields.faces, fields.levels, static_cast<std::uint32_t>(keyValues.size())}) {
        appendU32(bytes, value, big);
    }
    bytes.insert(bytes.end(), keyValues.begin(), keyValues.end());
    // Only a non-array cube map states one face's size, so there the level's bytes are divided by
    // six.
    const bool cubeFaceSize = fields.faces == 6 && fields.arrayElements == 0;
    for (std::size_t level = 0; level < levels.size(); ++level) {
        const auto size = static_cast<std::uint32_t>(levels[level].size() / (cubeFaceSize ? 6 : 1));
        // An imageSizes entry replaces the computed size, so a test can state any value.
        appendU32(bytes, level < fields.imageSizes.size() ? fields.imageSizes[level] : size, big);
        bytes.insert(bytes.end(), levels[level].begin(), levels[level].end());
        padTo(bytes, 4);
    }
    return bytes;
}

Bytes ktx2File(const Ktx2Fields& fields, const std::vector<Bytes>& levels)
{
    Bytes bytes(ktx2Identifier, ktx2Identifier + sizeof ktx2Identifier);
    for (std::uint32_t value : {fields.vkFormat, fields.typeSize, fields.width, fields.height, fields.depth,
             fields.layers, fields.faces, fields.levels, fields.scheme}) {
        appendLittleEndian(bytes, value, 4);
    }
    // The index starts at byte 80 with 24 bytes per level and the descriptor follows it: two
    // levels put it at 128.
    const std::size_t dfdOffset = ktx2LevelIndex + 24 * levels.size();
    // 28 bytes cover the 4-byte total size and the 24-byte block header; each sample adds 16.
    const std::uint32_t dfdSize = 28 + 16 * static_cast<std::uint32_t>(fields.sampleChannels.size());
    const Bytes keyValues = keyValueData(fields.keyValues, false);
    const std::size_t kvdOffset = dfdOffset + dfdSize;
    for (std::uint32_t value : {static_cast<std::uint32_t>(dfdOffset), dfdSize,
             static_cast<std::uint32_t>(keyValues.empty() ? 0 : kvdOffset), static_cast<std::uint32_t>(keyValues.size())}) {
        appendLittleEndian(bytes, value, 4);
    }
    // Global data starts at the next multiple of 8 after the key/value data: data ending at 150
    // puts it at 152.
    const std::size_t globalDataOffset = (kvdOffset + keyValues.size() + 7) / 8 * 8;
    appendU64(bytes, fields.globalData.empty() ? 0 : globalDataOffset);
    appendU64(bytes, fields.globalData.size());
    bytes.resize(dfdOffset, 0); // the level index, filled in below

    // One basic descriptor block: its header, then colour model, primaries, transfer, flags.
    appendLittleEndian(bytes, dfdSize, 4);
    appendLittleEndian(bytes, 0, 4);
    // Word before: vendor and descriptor type 0. This word: version 2 in the low half, block size
    // (total minus the 4-byte size word) in the high half.
    appendLittleEndian(bytes, 2 | ((dfdSize - 4) << 16), 4);
    bytes.insert(bytes.end(), {fields.colorModel, 1, 1, 0});
    // Zero-fills the texel block dimensions and bytes planes up to where the samples begin.
    bytes.resize(dfdOffset + 28, 0);
    for (std::uint8_t channel : fields.sampleChannels) {
        // Each sample: bit offset 0, bit length field 63 (64 bits), the channel in the fourth
        // byte; the 12 bytes after it stay zero.
        bytes.insert(bytes.end(), {0, 0, 63, channel});
        bytes.resize(bytes.size() + 12, 0);
    }
    bytes.insert(bytes.end(), keyValues.begin(), keyValues.end());
    if (!fields.globalData.empty()) {
        bytes.resize(globalDataOffset, 0);
        bytes.insert(bytes.end(), fields.globalData.begin(), fields.globalData.end());
    }

    // Smallest level first in the file, as writers store them.
    for (std::size_t level = levels.size(); level-- > 0;) {
        // Each level begins on a 16-byte boundary, and the index entry records the offset after
        // that padding.
        padTo(bytes, 16);
        const Bytes stored = fields.scheme == zstd ? zstdCompressed(levels[level])
            : fields.scheme == zlib              ? zlibCompressed(levels[level])
                                                 : levels[level];
        const std::size_t entry = ktx2LevelIndex + 24 * level;
        putU64(bytes, entry, bytes.size());
        putU64(bytes, entry + 8, stored.size());
        // BasisLZ levels state no uncompressed length: their slices say it.
        putU64(bytes, entry + 16, fields.scheme == basisLz ? 0 : levels[level].size());
        bytes.insert(bytes.end(), stored.begin(), stored.end());
    }
    return bytes;
}

Bytes zstdCompressed(const Bytes& bytes)
{
    Bytes out(ZSTD_compressBound(bytes.size()));
    // The buffer is shrunk to the size ZSTD_compress returns; level 3 is the library's default.
    out.resize(ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 3));
    return out;
}

Bytes zlibCompressed(const Bytes& bytes)
{
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    Bytes out(size);
    // compress overwrites size with the number of bytes it actually wrote.
    compress(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()));
    out.resize(size);
    return out;
}

} // namespace ktxfile

} // namespace imagefiles
