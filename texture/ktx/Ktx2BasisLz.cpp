#include "ktx/Ktx2BasisLz.h"

#include "common/ByteOrder.h"
#include "common/LoadRefusal.h"
#include "ktx/Etc1sLevels.h"

namespace glintvale {

namespace ktx {

namespace {

constexpr std::size_t globalHeaderSize = 20;
constexpr std::size_t imageDescSize = 20;
constexpr std::uint32_t pFrameFlag = 0x02;

// A part of the global data the file gives as a length, following the part before it.
bool takePart(ByteSpan globalData, std::uint64_t& at, std::uint32_t length, const char* name, ByteSpan& part)
{
    if (length > globalData.size - at) {
        refuseLoad("the BasisLZ %s (%u bytes at byte %llu) passes the end of the %zu bytes of global data", name,
            length, static_cast<unsigned long long>(at), globalData.size);
        return false;
    }
    part = {globalData.data + at, length};
    at += length;
    return true;
}

// A slice's place, relative to its level, checked against the level.
bool sliceOf(ByteSpan level, const unsigned char* desc, int levelIndex, const char* name, ByteSpan& slice)
{
    const std::uint32_t offset = readU32(desc);
    const std::uint32_t length = readU32(desc + 4);
    if (offset > level.size || length > level.size - offset) {
        refuseLoad("the BasisLZ %s slice of level %d lies at bytes %u to %llu and the level holds %zu", name,
            levelIndex, offset, static_cast<unsigned long long>(offset) + length, level.size);
        return false;
    }
    slice = {level.data + offset, length};
    return true;
}

} // namespace

bool readBasisLzLevels(ByteSpan globalData, const std::vector<ByteSpan>& levels, bool alpha, Image& image)
{
    const std::uint64_t perLevel = static_cast<std::uint64_t>(image.layers > 0 ? image.layers : 1) * image.faces;
    const std::uint64_t imageCount = perLevel * static_cast<std::uint64_t>(image.levels);
    if (globalData.size < globalHeaderSize || (globalData.size - globalHeaderSize) / imageDescSize < imageCount) {
        refuseLoad("the BasisLZ global data holds %zu bytes and its header and %llu image descriptions need %llu",
            globalData.size, static_cast<unsigned long long>(imageCount),
            static_cast<unsigned long long>(globalHeaderSize + imageCount * imageDescSize));
        return false;
    }
    const unsigned char* header = globalData.data;
    Etc1sGlobalData global;
    global.endpointCount = readU16(header);
    global.selectorCount = readU16(header + 2);
    std::uint64_t at = globalHeaderSize + imageCount * imageDescSize;
    if (!takePart(globalData, at, readU32(header + 4), "endpoint codebook", global.endpoints)
        || !takePart(globalData, at, readU32(header + 8), "selector codebook", global.selectors)
        || !takePart(globalData, at, readU32(header + 12), "slice tables", global.tables)) {
        return false;
    }
    // Descriptions run level by level, then layer, then face; the first layer's faces are read.
    std::vector<Etc1sPicture> pictures;
    for (int level = 0; level < image.levels; ++level) {
        for (int face = 0; face < image.faces; ++face) {
            const unsigned char* desc =
                globalData.data + globalHeaderSize + (perLevel * level + face) * imageDescSize;
            if ((readU32(desc) & pFrameFlag) != 0) {
                refuseLoad("BasisLZ image %d of level %d is a P-frame, and the first layer must stand alone", face,
                    level);
                return false;
            }
            Etc1sPicture picture;
            const ByteSpan levelData = levels[static_cast<std::size_t>(level)];
            if (!sliceOf(levelData, desc + 4, level, "colour", picture.colour)
                || !sliceOf(levelData, desc + 12, level, "alpha", picture.alpha)) {
                return false;
            }
            if (alpha && picture.alpha.size == 0) {
                refuseLoad("the data format descriptor has alpha and level %d face %d has no alpha slice", level, face);
                return false;
            }
            pictures.push_back(picture);
        }
    }
    return decodeEtc1sLevels(global, alpha, pictures, image);
}

} // namespace ktx

} // namespace glintvale
