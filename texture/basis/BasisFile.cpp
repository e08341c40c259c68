/*
 * Reads a .basis container into a ktx::Layout: the header and its codebook ranges, the slice
 * descriptions, then a colour slice and optional alpha slice per level, layer and face. readBasis
 * runs readHeader, checkType and readSliceDescs in that order, then sorts the slices so that
 * findSlice can binary-search them. It takes the level count from image 0's colour slices and sets
 * the shape with ktx::setShape. ktx::visitPictures then drives the lookups and appends to
 * layout.pictures in its visiting order; checkUastcSlices walks that same order. Every failure
 * sets a reason with refuseLoad and returns false.
 */
#include "basis/BasisFile.h"

#include "pixels/CompressedFormats.h"
#include "common/FieldReader.h"
#include "common/LoadRefusal.h"
#include "ktx/BasisPictures.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

namespace glintvale {

namespace basis {

namespace {

// Also the value the header's own size field must hold.
constexpr int headerSize = 77;
// 3 (image) + 1 (level) + 1 (flags) + 4×2 (width, height, blocks) + 4 (offset) + 4 (size) + 2
// (CRC) = 23 bytes.
constexpr int sliceDescSize = 23;
// Slices at level 16 or above do not count toward the level count.
constexpr int maxLevels = 16;

enum TextureFormat : std::uint8_t { etc1s = 0, uastc4x4 = 1 };
enum HeaderFlags : std::uint16_t { yFlipped = 0x02, hasAlphaSlices = 0x04 };
enum TextureType : std::uint8_t { texture2d = 0, array2d = 1, cubeArray = 2, videoFrames = 3, volume = 4 };
constexpr std::uint8_t alphaSliceFlag = 0x01;

struct Header {
    std::uint32_t totalSlices;
    std::uint32_t totalImages;
    std::uint8_t format;
    std::uint16_t flags;
    std::uint8_t type;
    Etc1sGlobalData global;
    std::uint32_t sliceDescOffset;
};

struct SliceDesc {
    std::uint32_t image;
    std::uint8_t level;
    std::uint8_t flags;
    int width, height;
    int blocksX, blocksY;
    ByteSpan data;
};

std::uint32_t u24(FieldReader& reader)
{
    // The low 16 bits come first and the third byte is the high one: a low part of 0x0203 and a
    // high byte of 0x01 give 0x010203.
    const std::uint32_t low = reader.u16();
    return low | static_cast<std::uint32_t>(reader.u8()) << 16;
}

// A codebook or table the header places at `offset`, checked against the file.
bool partOf(const FileData& file, std::uint32_t offset, std::uint32_t size, const char* name, ByteSpan& part)
{
    const std::uint64_t length = static_cast<std::uint64_t>(file.length);
    // Compares in 64 bits and by subtraction, so offset plus size cannot wrap. For example, offset
    // 4294967000 with size 1000 would wrap in 32 bits.
    if (offset > length || size > length - offset) {
        refuseLoad("the .basis %s lies at bytes %u to %llu and the file holds %llu", name, offset,
            static_cast<unsigned long long>(offset) + size, static_cast<unsigned long long>(length));
        return false;
    }
    part = {file.data + offset, size};
    return true;
}

bool readHeader(const FileData& file, Header& header)
{
    FieldReader reader(file);
    reader.begin(".basis header", headerSize);
    const unsigned char* start = reader.take(sizeof signature);
    if (start == nullptr) {
        return false;
    }
    // Comparing the first two bytes alone separates files that are not .basis at all from .basis
    // files of another version. The full comparison below then catches the version, printed with
    // byte 3 as the high byte.
    if (std::memcmp(start, signature, 2) != 0) {
        refuseLoad("not a .basis file: it does not start with the .basis signature");
        return false;
    }
    if (std::memcmp(start, signature, sizeof signature) != 0) {
        refuseLoad("the .basis version is 0x%02X%02X and 0x0013 is read", start[3], start[2]);
        return false;
    }
    const std::uint16_t size = reader.u16();
    reader.skip(2 + 4 + 2); // header CRC, data size, data CRC
    header.totalSlices = u24(reader);
    header.totalImages = u24(reader);
    header.format = reader.u8();
    header.flags = reader.u16();
    header.type = reader.u8();
    reader.skip(3 + 4 + 4 + 4); // frame time, reserved, user data
    header.global.endpointCount = reader.u16();
    const std::uint32_t endpointsOffset = reader.u32();
    const std::uint32_t endpointsSize = u24(reader);
    header.global.selectorCount = reader.u16();
    const std::uint32_t selectorsOffset = reader.u32();
    const std::uint32_t selectorsSize = u24(reader);
    const std::uint32_t tablesOffset = reader.u32();
    const std::uint32_t tablesSize = reader.u32();
    header.sliceDescOffset = reader.u32();
    if (!reader.ok()) {
        return false;
    }
    // The size is read earlier but checked only once the reader has succeeded, so a truncated
    // header reports the reader's reason instead.
    if (size != headerSize) {
        refuseLoad("the .basis header size is %u and a version 0x0013 header is %d bytes", size, headerSize);
        return false;
    }
    // Only ETC1S files have their codebook and table ranges checked against the file.
    if (header.format == etc1s) {
        return partOf(file, endpointsOffset, endpointsSize, "endpoint codebook", header.global.endpoints)
            && partOf(file, selectorsOffset, selectorsSize, "selector codebook", header.global.selectors)
            && partOf(file, tablesOffset, tablesSize, "slice tables", header.global.tables);
    }
    return true;
}

bool readSliceDescs(const FileData& file, const Header& header, std::vector<SliceDesc>& slices)
{
    FieldReader reader(file, header.sliceDescOffset);
    reader.begin(".basis slice descriptions", static_cast<std::int64_t>(header.totalSlices) * sliceDescSize);
    // Division avoids multiplying totalSlices by 23 in 32 bits: 100 bytes left allow 4 slices.
    if (reader.bytesLeft() / sliceDescSize < header.totalSlices) {
        refuseLoad("the .basis header lists %u slices at byte %u and the file holds %lld bytes there",
            header.totalSlices, header.sliceDescOffset, static_cast<long long>(reader.bytesLeft()));
        return false;
    }
    for (std::uint32_t index = 0; index < header.totalSlices; ++index) {
        SliceDesc slice;
        slice.image = u24(reader);
        slice.level = reader.u8();
        slice.flags = reader.u8();
        slice.width = reader.u16();
        slice.height = reader.u16();
        slice.blocksX = reader.u16();
        slice.blocksY = reader.u16();
        const std::uint32_t offset = reader.u32();
        const std::uint32_t size = reader.u32();
        reader.skip(2); // data CRC
        // Each slice's data range is checked as it is read, and one bad range fails the whole
        // file.
        if (!partOf(file, offset, size, "slice", slice.data)) {
            return false;
        }
        slices.push_back(slice);
    }
    return reader.ok();
}

// The texture types read, and for a cube map the type that holds one.
bool checkType(const Header& header, ImagePart part)
{
    // Video frames (type 3) pass this check; layersOf reads them as a single image.
    if (header.type == volume) {
        refuseLoad("the .basis file holds a volume texture; only 2D textures are read");
        return false;
    }
    if (header.type > volume) {
        refuseLoad("the .basis texture type %u is not one the format defines", header.type);
        return false;
    }
    if (part == ImagePart::firstCube && header.type != cubeArray) {
        refuseLoad("the .basis file holds no cube map (texture type %u) and a cube map needs 6 faces", header.type);
        return false;
    }
    // A cube map array needs at least 6 images, and every other type at least 1.
    if (header.totalImages < static_cast<std::uint32_t>(header.type == cubeArray ? 6 : 1)) {
        refuseLoad("the .basis file of texture type %u holds %u images", header.type, header.totalImages);
        return false;
    }
    return true;
}

// Slices in order of image, level, and colour before alpha.
bool sliceBefore(const SliceDesc& first, const SliceDesc& second)
{
    // Only the alpha bit of the flags takes part, so other flag bits never change the order.
    // Tuples compare field by field.
    return std::make_tuple(first.image, first.level, first.flags & alphaSliceFlag)
        < std::make_tuple(second.image, second.level, second.flags & alphaSliceFlag);
}

// The slice of an image's level in slices sorted by sliceBefore (the last listed where the file
// lists more than one); null for none.
const SliceDesc* findSlice(const std::vector<SliceDesc>& slices, std::uint32_t image, int level, bool alpha)
{
    SliceDesc key {};
    key.image = image;
    key.level = static_cast<std::uint8_t>(level);
    key.flags = alpha ? alphaSliceFlag : 0;
    // upper_bound lands past every slice equal to the key, so the slice before it is the last
    // equal one listed. stable_sort keeps file order among equals. Since that slice is not greater
    // than the key, testing that it is not less confirms it is equal.
    const auto after = std::upper_bound(slices.begin(), slices.end(), key, sliceBefore);
    return after != slices.begin() && !sliceBefore(*(after - 1), key) ? &*(after - 1) : nullptr;
}

// The images a whole-file picture holds, as layers of fileFaces faces: an array's every image,
// of a cube map array its every whole cube; one image or frame otherwise.
std::uint32_t layersOf(const Header& header)
{
    // A cube map array gives whole cubes only: 14 images make 2 layers, and the 2 left over are
    // not read.
    return header.type == array2d ? header.totalImages : header.type == cubeArray ? header.totalImages / 6 : 1;
}

// Each picture's UASTC slice must hold its blocks exactly.
bool checkUastcSlices(const ktx::Layout& layout)
{
    // at indexes layout.pictures in the order readBasis appended them, which relies on
    // visitPictures visiting in the same order both times.
    std::size_t at = 0;
    return ktx::visitPictures(layout, layout.picturedLayers, [&](int level, std::uint32_t layer, int face, int) {
        const std::size_t size = layout.pictures[at++].colour.size;
        const std::size_t needed = layout.sliceBytes(level);
        if (size != needed) {
            refuseLoad("the .basis UASTC slice of image %u level %d holds %zu bytes and its %dx%d texels need %zu",
                layer * static_cast<std::uint32_t>(layout.faces) + static_cast<std::uint32_t>(face), level, size,
                layout.levelWidth(level), layout.levelHeight(level), needed);
            return false;
        }
        return true;
    });
}

} // namespace

bool readBasis(const FileData& file, ImagePart part, ktx::Layout& layout)
{
    layout.container = "Basis";
    Header header;
    std::vector<SliceDesc> slices;
    if (!readHeader(file, header) || !checkType(header, part) || !readSliceDescs(file, header, slices)) {
        return false;
    }
    if (header.format != etc1s && header.format != uastc4x4) {
        refuseLoad("the .basis texture format %u is not one the format defines", header.format);
        return false;
    }
    const int fileFaces = header.type == cubeArray ? 6 : 1;
    const bool alpha = (header.flags & hasAlphaSlices) != 0;
    // A stable sort keeps duplicates in file order, which lets findSlice return the last one
    // listed.
    std::stable_sort(slices.begin(), slices.end(), sliceBefore);

    // Levels follow the first image's.
    const SliceDesc* top = findSlice(slices, 0, 0, false);
    if (top == nullptr) {
        refuseLoad("the .basis file has no colour slice for the top level of its first image");
        return false;
    }
    // Levels present are taken as one past the highest: image 0 with levels 0, 1 and 3 gives 4
    // levels, and the missing level 2 is refused during the visit.
    int levels = 0;
    for (const SliceDesc& slice : slices) {
        if (slice.image == 0 && (slice.flags & alphaSliceFlag) == 0 && slice.level < maxLevels) {
            levels = std::max(levels, slice.level + 1);
        }
    }
    const ktx::HeaderShape shape = {"image count", "level count", static_cast<std::uint32_t>(top->width),
        static_cast<std::uint32_t>(top->height), 1, 0, static_cast<std::uint32_t>(fileFaces),
        static_cast<std::uint32_t>(levels)};
    if (!ktx::setShape(shape, part, layout)) {
        return false;
    }
    layout.layersRead = layersOf(header);
    // A whole file pictures every layer; any other part pictures only the first layer.
    layout.picturedLayers = part == ImagePart::wholeFile ? layout.layersRead : 1;
    const bool found = ktx::visitPictures(layout, layout.picturedLayers, [&](int level, std::uint32_t layer, int face, int) {
        // For a cube map array, layer 1 face 2 is image 8.
        const std::uint32_t image = layer * static_cast<std::uint32_t>(fileFaces) + static_cast<std::uint32_t>(face);
        const SliceDesc* colour = findSlice(slices, image, level, false);
        const int width = layout.levelWidth(level);
        const int height = layout.levelHeight(level);
        // Blocks are 4x4, rounded up: a 10x6 slice needs 3x2 blocks.
        if (colour == nullptr || colour->width != width || colour->height != height
            || colour->blocksX != (width + 3) / 4 || colour->blocksY != (height + 3) / 4) {
            refuseLoad("the .basis file has no %dx%d colour slice for image %u level %d", width, height, image, level);
            return false;
        }
        const SliceDesc* alphaSlice = findSlice(slices, image, level, true);
        // An alpha slice is required only for ETC1S with the alpha flag set. Any alpha slice found
        // is attached regardless of format.
        if (alpha && header.format == etc1s && (alphaSlice == nullptr || alphaSlice->data.size == 0)) {
            refuseLoad("the .basis file has alpha slices and none for image %u level %d", image, level);
            return false;
        }
        layout.pictures.push_back({colour->data, alphaSlice != nullptr ? alphaSlice->data : ByteSpan()});
        return true;
    });
    if (!found) {
        return false;
    }
    // The rows are stored top first unless the file sets the Y-flip flag.
    layout.firstRowIsTop = (header.flags & yFlipped) == 0;
    if (header.format == etc1s) {
        // ETC1S decoding is handed the header's codebooks and tables, along with the alpha flag.
        return ktx::setEtc1sPictures(header.global, alpha, layout);
    }
    layout.storage = ktx::Storage::uastcPictures;
    layout.format.name = "UASTC";
    layout.format.blockFormat = uastc4x4Format;
    // UASTC slice sizes are checked only after every picture has been gathered, because the check
    // walks layout.pictures.
    return checkUastcSlices(layout);
}

} // namespace basis

} // namespace glintvale
