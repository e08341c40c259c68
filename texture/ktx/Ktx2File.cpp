/*
 * Reads a KTX 2 header, picks the pixel format from the Vulkan format number or, when that number
 * is 0, from the data format descriptor's colour model, and then locates every level through the
 * level index. readKtx2 runs the steps in a fixed order: header and supercompression scheme,
 * descriptor and format, shape, key/value data, level index, and last either the BasisLZ hand-off
 * or one locateLevel call per level. Each level that passes its checks is appended to
 * layout.stored as a pointer into the file, its stored length and the byte count its images need.
 * Every refusal goes through refuseLoad and makes the call return false; nothing is inflated or
 * decoded here.
 */
#include "ktx/KtxFiles.h"

#include "pixels/CompressedFormats.h"
#include "common/FieldReader.h"
#include "common/LoadRefusal.h"
#include "ktx/Ktx2BasisLz.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace glintvale {

namespace ktx {

namespace {

// The fixed header: the identifier followed by thirteen 32-bit words and two 64-bit words, read in
// that order by readHeader.
constexpr int headerSize = 80;
// Three 64-bit fields per level index entry (byte offset, stored length, uncompressed length), so
// 3 * 8 = 24 bytes.
constexpr int levelEntrySize = 24;

// The supercompressionScheme values the header may hold; checkScheme refuses any other value.
enum SupercompressionScheme : std::uint32_t { none = 0, basisLz = 1, zstandard = 2, zlib = 3 };

// Colour models of the data format descriptor that mark Basis Universal payloads.
constexpr std::uint8_t colorModelEtc1s = 163;
constexpr std::uint8_t colorModelUastc = 166;

// Header fields in file order, with typeSize skipped; the shape carries the sizes and counts on to
// setShape.
struct Header {
    std::uint32_t vkFormat;
    HeaderShape shape;
    std::uint32_t scheme;
    std::uint32_t dfdOffset;
    std::uint32_t dfdLength;
    std::uint32_t kvdOffset;
    std::uint32_t kvdLength;
    std::uint64_t sgdOffset;
    std::uint64_t sgdLength;
};

// Builds a little-endian 64-bit field from two 32-bit reads. The low word is read in its own
// statement because the two operands of | are unsequenced, so a single expression could read the
// two words in either order.
std::uint64_t u64(FieldReader& reader)
{
    const std::uint64_t low = reader.u32();
    return low | (static_cast<std::uint64_t>(reader.u32()) << 32);
}

bool readHeader(FieldReader& reader, Header& header)
{
    reader.begin("KTX 2 header", headerSize);
    const unsigned char* identifier = reader.take(sizeof ktx2Identifier);
    if (identifier == nullptr) {
        return false;
    }
    if (std::memcmp(identifier, ktx2Identifier, sizeof ktx2Identifier) != 0) {
        // A KTX 1 identifier is told apart from an unknown one only to give a clearer reason;
        // either way the load stops.
        refuseLoad(std::memcmp(identifier, ktx1Identifier, sizeof ktx1Identifier) == 0
                ? "the file is KTX 1, not KTX 2"
                : "not a KTX 2 file: it does not start with the KTX 2 identifier");
        return false;
    }
    header.vkFormat = reader.u32();
    reader.skip(4); // typeSize
    // The face and level counts are labelled with their KTX 2 field names beside their values in
    // the shape.
    header.shape.facesField = "faceCount";
    header.shape.levelsField = "levelCount";
    header.shape.width = reader.u32();
    header.shape.height = reader.u32();
    header.shape.depth = reader.u32();
    header.shape.layers = reader.u32();
    header.shape.faces = reader.u32();
    header.shape.levels = reader.u32();
    header.scheme = reader.u32();
    header.dfdOffset = reader.u32();
    header.dfdLength = reader.u32();
    header.kvdOffset = reader.u32();
    header.kvdLength = reader.u32();
    header.sgdOffset = u64(reader);
    header.sgdLength = u64(reader);
    return reader.ok();
}

// Channel identifier of an ETC1S descriptor's alpha sample.
constexpr std::uint8_t channelAaa = 15;
// Samples start 24 bytes into the descriptor block and take 16 bytes each; the byte read from each
// is the fourth of its sample.
constexpr int descriptorSamplesAt = 24;
constexpr int sampleSize = 16;

// The colour model of the data format descriptor's first block, and whether one of its samples
// is alpha.
struct Descriptor {
    std::uint8_t model = 0;
    bool hasAlpha = false;
};

// Called only for vkFormat 0. Starting at offset 10 skips 4 + 4 + 2 bytes, so the three bytes read
// are the 16-bit block size and the colour model. The model is taken only when dfdLength reaches
// 13, one past the model's byte; otherwise it stays 0 and readUndefinedFormat refuses it.
Descriptor readDescriptor(const FileData& file, const Header& header)
{
    Descriptor descriptor;
    // The descriptor's total size, then the block's identification and version words.
    FieldReader reader(file, static_cast<std::int64_t>(header.dfdOffset) + 10);
    reader.begin("KTX 2 data format descriptor", 3);
    const std::uint16_t blockSize = reader.u16();
    descriptor.model = header.dfdLength >= 13 ? reader.u8() : 0;
    // The block size counts from after the 4-byte total-size word, so samples end at blockSize +
    // 4, clipped to the stated descriptor length. For example blockSize 56 gives samplesEnd 60 and
    // samples at 28 and 44; a third at 60 would end at 76 and is not read.
    const std::uint32_t samplesEnd = std::min<std::uint32_t>(blockSize + 4u, header.dfdLength);
    for (std::uint32_t sample = 4 + descriptorSamplesAt; sample + sampleSize <= samplesEnd; sample += sampleSize) {
        FieldReader channel(file, static_cast<std::int64_t>(header.dfdOffset) + sample + 3);
        channel.begin("KTX 2 data format descriptor sample", 1);
        // The low four bits are the channel identifier; any one alpha sample sets hasAlpha, and
        // later samples cannot clear it.
        descriptor.hasAlpha = descriptor.hasAlpha || (channel.u8() & 0x0F) == channelAaa;
    }
    return descriptor;
}

// With vkFormat 0 (and no BasisLZ) the descriptor's colour model names the payload: UASTC is
// kept as its blocks; anything else is refused, saying what it is.
bool readUndefinedFormat(const Header& header, std::uint8_t model, Layout& layout)
{
    if (model == colorModelUastc) {
        layout.format.name = "UASTC";
        layout.format.blockFormat = uastc4x4Format;
        return true;
    }
    // ETC1S without BasisLZ gets its own reason, naming the scheme the file actually holds.
    if (model == colorModelEtc1s) {
        refuseLoad("Basis Universal ETC1S data needs BasisLZ supercompression and the supercompressionScheme is %u",
            header.scheme);
    } else {
        refuseLoad("the KTX 2 vkFormat is 0 (UNDEFINED) and the colour model %u is not supported", model);
    }
    return false;
}

bool checkScheme(const Header& header, Layout& layout)
{
    // none and basisLz leave layout.scheme and layout.supercompression as they are; only zstd and
    // zlib set them, and locateLevel reads layout.scheme for its inflation bound.
    switch (header.scheme) {
    case none: return true;
    case basisLz: return true; // the ETC1S data it holds is decoded whole
    case zstandard:
        layout.supercompression = "zstd";
        layout.scheme = Scheme::zstd;
        return true;
    case zlib:
        layout.supercompression = "zlib";
        layout.scheme = Scheme::zlib;
        return true;
    default: refuseLoad("the KTX 2 supercompressionScheme %u is not supported", header.scheme); return false;
    }
}

struct LevelEntry {
    std::uint64_t offset;
    std::uint64_t length;
    std::uint64_t uncompressedLength;
};

// The offset is compared first so that fileLength - offset cannot wrap; then the length must fit
// in what remains. For example offset 100 and length 50 in a 120-byte file leave 20 bytes, so the
// level is refused.
bool levelInFile(const FileData& file, int level, const LevelEntry& entry)
{
    const std::uint64_t fileLength = static_cast<std::uint64_t>(file.length);
    if (entry.offset > fileLength || entry.length > fileLength - entry.offset) {
        refuseLoad("the KTX 2 level index gives level %d %llu bytes at byte %llu and the file holds %llu", level,
            static_cast<unsigned long long>(entry.length), static_cast<unsigned long long>(entry.offset),
            static_cast<unsigned long long>(fileLength));
        return false;
    }
    return true;
}

// Where a level lies and how large it is, checked against the file and its images.
bool locateLevel(const FileData& file, const Header& header, int level, const LevelEntry& entry, Layout& layout)
{
    if (!levelInFile(file, level, entry)) {
        return false;
    }
    const std::uint64_t sliceSize = sliceBytes(layout.format, layout.levelWidth(level), layout.levelHeight(level), 1);
    // A layer count of 0 counts as one layer. For example 3 layers, 6 faces and depth 1 give 18
    // slices, all of the one size computed for this level.
    const std::uint64_t slices = static_cast<std::uint64_t>(std::max<std::uint32_t>(layout.layers, 1)) * layout.faces
        * static_cast<std::uint64_t>(layout.levelDepth(level));
    // Checked by division so that slices * sliceSize below cannot wrap.
    if (slices > std::numeric_limits<std::uint64_t>::max() / sliceSize) {
        refuseLoad("KTX 2 level %d holds %llu images of %llu bytes, more than can be addressed", level,
            static_cast<unsigned long long>(slices), static_cast<unsigned long long>(sliceSize));
        return false;
    }
    const std::uint64_t needed = slices * sliceSize;
    // An uncompressed level may hold more bytes than its images need, never fewer.
    if (header.scheme == none && entry.length < needed) {
        refuseLoad("KTX 2 level %d holds %llu bytes and its %dx%d images need %llu", level,
            static_cast<unsigned long long>(entry.length), layout.levelWidth(level), layout.levelHeight(level),
            static_cast<unsigned long long>(needed));
        return false;
    }
    // A supercompressed level must state exactly the byte count its images need.
    if (header.scheme != none && entry.uncompressedLength != needed) {
        refuseLoad("the KTX 2 level index states %llu bytes for level %d and its %dx%d images need %llu",
            static_cast<unsigned long long>(entry.uncompressedLength), level, layout.levelWidth(level),
            layout.levelHeight(level), static_cast<unsigned long long>(needed));
        return false;
    }
    // A claim the data cannot meet is refused before anything inflates.
    if (header.scheme != none && needed > largestInflation(layout.scheme, static_cast<std::size_t>(entry.length))) {
        refuseLoad("the %s data of KTX 2 level %d is %llu bytes and cannot inflate to the %llu bytes stated",
            layout.scheme == Scheme::zstd ? "Zstandard" : "zlib", level, static_cast<unsigned long long>(entry.length),
            static_cast<unsigned long long>(needed));
        return false;
    }
    // Records the level's bytes in the file, its stored length and the byte count its images need,
    // appended in level order.
    layout.stored.push_back({file.data + entry.offset, static_cast<std::size_t>(entry.length), needed});
    return true;
}

bool readBasisLz(const FileData& file, const Header& header, const LevelEntry* entries, bool alpha, ImagePart part,
    Layout& layout)
{
    const std::uint64_t fileLength = static_cast<std::uint64_t>(file.length);
    // The global data is checked like a level, with the same wrap-free comparison.
    if (header.sgdOffset > fileLength || header.sgdLength > fileLength - header.sgdOffset) {
        refuseLoad("the KTX 2 supercompression global data is %llu bytes at byte %llu and the file holds %llu",
            static_cast<unsigned long long>(header.sgdLength), static_cast<unsigned long long>(header.sgdOffset),
            static_cast<unsigned long long>(fileLength));
        return false;
    }
    std::vector<ByteSpan> levels;
    // Each level is checked against the file before its span is made; the first one outside the
    // file stops the load.
    for (int level = 0; level < layout.levels; ++level) {
        if (!levelInFile(file, level, entries[level])) {
            return false;
        }
        levels.push_back({file.data + entries[level].offset, static_cast<std::size_t>(entries[level].length)});
    }
    const ByteSpan globalData = {file.data + header.sgdOffset, static_cast<std::size_t>(header.sgdLength)};
    // Unlike locateLevel, no size is checked against the images here; readBasisLzLevels receives
    // only the spans.
    return readBasisLzLevels(globalData, levels, alpha, part, layout);
}

} // namespace

bool readKtx2(const FileData& file, ImagePart part, Layout& layout)
{
    layout.container = "KTX 2";
    FieldReader reader(file);
    Header header;
    if (!readHeader(reader, header) || !checkScheme(header, layout)) {
        return false;
    }
    // Outside vkFormat 0 the descriptor is not read, so its model is 0 and hasAlpha false.
    const Descriptor descriptor = header.vkFormat == 0 ? readDescriptor(file, header) : Descriptor();
    const bool etc1s = header.scheme == basisLz;
    // BasisLZ needs vkFormat 0 together with the ETC1S colour model; anything else is refused
    // before a format is chosen.
    if (etc1s && (header.vkFormat != 0 || descriptor.model != colorModelEtc1s)) {
        refuseLoad("BasisLZ supercompression holds ETC1S data and the file's vkFormat is %u, colour model %u",
            header.vkFormat, descriptor.model);
        return false;
    }
    if (etc1s) {
        // ETC1S gets an empty format with no refusal, so the check below lets it through.
        layout.format = PixelFormat();
    } else if (header.vkFormat == 0) {
        if (!readUndefinedFormat(header, descriptor.model, layout)) {
            return false;
        }
    } else {
        layout.format = fromVkFormat(header.vkFormat);
    }
    // fromVkFormat reports an unsupported format through its refusal text rather than by returning
    // false.
    if (!layout.format.refusal.empty()) {
        refuseLoad("%s", layout.format.refusal.c_str());
        return false;
    }
    if (!setShape(header.shape, part, layout)) {
        return false;
    }
    // Summed in 64 bits, so a 32-bit offset plus a 32-bit length cannot wrap.
    const std::uint64_t kvdEnd = static_cast<std::uint64_t>(header.kvdOffset) + header.kvdLength;
    if (kvdEnd > static_cast<std::uint64_t>(file.length)) {
        refuseLoad("the KTX 2 key/value data ends at byte %llu and the file holds %d",
            static_cast<unsigned long long>(kvdEnd), file.length);
        return false;
    }
    layout.firstRowIsTop = firstRowIsTopIn(file.data + header.kvdOffset, header.kvdLength, false);

    // A levelCount of 0 still has one index entry, so at least one is read; the index follows the
    // header, so the same reader continues.
    const std::uint32_t indexed = header.shape.levels == 0 ? 1 : header.shape.levels;
    reader.begin("KTX 2 level index", static_cast<std::int64_t>(indexed) * levelEntrySize);
    LevelEntry entries[32];
    for (std::uint32_t level = 0; level < indexed; ++level) {
        // A braced list evaluates its three reads left to right, giving offset, length and
        // uncompressed length in file order.
        entries[level] = {u64(reader), u64(reader), u64(reader)};
    }
    if (!reader.ok()) {
        return false;
    }
    // BasisLZ levels bypass locateLevel; the descriptor's alpha flag goes along to the BasisLZ
    // reader.
    if (etc1s) {
        return readBasisLz(file, header, entries, descriptor.hasAlpha, part, layout);
    }
    for (int level = 0; level < layout.levels; ++level) {
        if (!locateLevel(file, header, level, entries[level], layout)) {
            return false;
        }
    }
    return true;
}

} // namespace ktx

} // namespace glintvale
