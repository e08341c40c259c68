/*
 * Reads the BasisLZ global data of a KTX 2 file: a fixed header, one description per image, then
 * the endpoint codebook, the selector codebook and the slice tables in that order. Descriptions
 * are counted for every layer read, pictured or not, so the parts after them start at the right
 * byte. When later layers are P-frames, reading drops to the first layer. It then collects the
 * colour and alpha slices of each pictured image and hands them to setEtc1sPictures.
 */
#include "ktx/Ktx2BasisLz.h"

#include "common/ByteOrder.h"
#include "common/LoadRefusal.h"
#include "ktx/BasisPictures.h"

namespace glintvale {

namespace ktx {

namespace {

// The header holds the two codebook counts at bytes 0 and 2, and the three part lengths at bytes
// 4, 8 and 12.
constexpr std::size_t globalHeaderSize = 20;
// Each description holds its flags at byte 0, the colour slice's offset and length at byte 4, and
// the alpha slice's at byte 12.
constexpr std::size_t imageDescSize = 20;
constexpr std::uint32_t pFrameFlag = 0x02;

// A part of the global data the file gives as a length, following the part before it.
bool takePart(ByteSpan globalData, std::uint64_t& at, std::uint32_t length, const char* name, ByteSpan& part)
{
    // The length is compared with the room left rather than added to at, so a huge length cannot
    // wrap. Each take keeps at within the data.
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
    // The check runs in two steps so offset plus length never wraps: offset 10 with length
    // 0xFFFFFFF8 in a 100-byte level fails the second test.
    if (offset > level.size || length > level.size - offset) {
        refuseLoad("the BasisLZ %s slice of level %d lies at bytes %u to %llu and the level holds %zu", name,
            levelIndex, offset, static_cast<unsigned long long>(offset) + length, level.size);
        return false;
    }
    slice = {level.data + offset, length};
    return true;
}

} // namespace

bool readBasisLzLevels(ByteSpan globalData, const std::vector<ByteSpan>& levels, bool alpha, ImagePart part,
    Layout& layout)
{
    // Descriptions run level by level, then layer, face and slice.
    const std::uint64_t layerImages = static_cast<std::uint64_t>(layout.faces);
    // Descriptions exist for every layer read, not only for the pictured ones.
    const std::uint64_t layers = layout.layersRead;
    std::vector<std::uint64_t> levelStarts;
    std::uint64_t imageCount = 0;
    for (int level = 0; level < layout.levels; ++level) {
        levelStarts.push_back(imageCount);
        // For example, 2 layers of 6 faces at depth 1 take 12 descriptions per level.
        imageCount += layers * layerImages * static_cast<std::uint64_t>(layout.levelDepth(level));
    }
    // The division form keeps imageCount * imageDescSize from overflowing before it is compared.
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
    // The codebooks and tables begin right after the last description.
    std::uint64_t at = globalHeaderSize + imageCount * imageDescSize;
    if (!takePart(globalData, at, readU32(header + 4), "endpoint codebook", global.endpoints)
        || !takePart(globalData, at, readU32(header + 8), "selector codebook", global.selectors)
        || !takePart(globalData, at, readU32(header + 12), "slice tables", global.tables)) {
        return false;
    }
    // Where a picture's description lies, and its place among its level's images.
    const auto indexIn = [&layout](std::uint32_t layer, int face, int slice, int level) {
        // Within a level the index runs layer by layer, then face, then slice.
        return (static_cast<std::uint64_t>(layer) * layout.faces + static_cast<std::uint64_t>(face))
            * static_cast<std::uint64_t>(layout.levelDepth(level)) + static_cast<std::uint64_t>(slice);
    };
    const auto descOf = [&](int level, std::uint64_t index) {
        return globalData.data + globalHeaderSize + (levelStarts[static_cast<std::size_t>(level)] + index) * imageDescSize;
    };
    // Layers past the first that are P-frames make a video, whose first frame is read.
    const bool video = !visitPictures(layout, layout.layersRead, [&](int level, std::uint32_t layer, int face, int slice) {
        return layer == 0 || (readU32(descOf(level, indexIn(layer, face, slice, level))) & pFrameFlag) == 0;
    });
    if (video) {
        layout.layersRead = 1;
    }
    // Only a whole-file read pictures every layer; otherwise just the first layer is pictured.
    layout.picturedLayers = part == ImagePart::wholeFile ? layout.layersRead : 1;
    layout.pictures.clear();
    const bool found = visitPictures(layout, layout.picturedLayers, [&](int level, std::uint32_t layer, int face, int slice) {
        const std::uint64_t index = indexIn(layer, face, slice, level);
        const unsigned char* desc = descOf(level, index);
        // The first layer's images must be decodable alone, so a P-frame among them is refused.
        if ((readU32(desc) & pFrameFlag) != 0) {
            refuseLoad("BasisLZ image %llu of level %d is a P-frame, and the first layer must stand alone",
                static_cast<unsigned long long>(index), level);
            return false;
        }
        BasisPicture picture;
        const ByteSpan levelData = levels[static_cast<std::size_t>(level)];
        if (!sliceOf(levelData, desc + 4, level, "colour", picture.colour)
            || !sliceOf(levelData, desc + 12, level, "alpha", picture.alpha)) {
            return false;
        }
        // When the descriptor has alpha, every picture needs an alpha slice. Without alpha, the
        // alpha span is kept but never decoded.
        if (alpha && picture.alpha.size == 0) {
            refuseLoad("the data format descriptor has alpha and %s has no alpha slice",
                pictureName(level, layer, face, slice).c_str());
            return false;
        }
        layout.pictures.push_back(picture);
        return true;
    });
    // The slices are only collected here; their sizes are checked in setEtc1sPictures.
    return found && setEtc1sPictures(global, alpha, layout);
}

} // namespace ktx

} // namespace glintvale
