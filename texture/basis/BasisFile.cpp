#include "basis/BasisFile.h"

#include "CompressedFormats.h"
#include "common/FieldReader.h"
#include "common/LoadRefusal.h"
#include "ktx/Etc1sLevels.h"

#include <cstring>
#include <vector>

namespace glintvale {

namespace basis {

namespace {

constexpr int headerSize = 77;
constexpr int sliceDescSize = 23;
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
    const std::uint32_t low = reader.u16();
    return low | static_cast<std::uint32_t>(reader.u8()) << 16;
}

// A codebook or table the header places at `offset`, checked against the file.
bool partOf(const FileData& file, std::uint32_t offset, std::uint32_t size, const char* name, ByteSpan& part)
{
    const std::uint64_t length = static_cast<std::uint64_t>(file.length);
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
    if (size != headerSize) {
        refuseLoad("the .basis header size is %u and a version 0x0013 header is %d bytes", size, headerSize);
        return false;
    }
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
        if (!partOf(file, offset, size, "slice", slice.data)) {
            return false;
        }
        slices.push_back(slice);
    }
    return reader.ok();
}

// Faces the file holds for the reader: a cube map's six, else the first image or frame.
bool checkType(const Header& header, int faces)
{
    if (header.type == volume) {
        refuseLoad("the .basis file holds a volume texture; only 2D textures are read");
        return false;
    }
    if (header.type > volume) {
        refuseLoad("the .basis texture type %u is not one the format defines", header.type);
        return false;
    }
    if (faces == 6 && header.type != cubeArray) {
        refuseLoad("the .basis file holds no cube map (texture type %u) and a cube map needs 6 faces", header.type);
        return false;
    }
    if (header.totalImages < static_cast<std::uint32_t>(header.type == cubeArray ? 6 : 1)) {
        refuseLoad("the .basis file of texture type %u holds %u images", header.type, header.totalImages);
        return false;
    }
    return true;
}

// Raw UASTC blocks of each level, faces side by side as the texture keeps them.
bool storeUastcLevels(const std::vector<ktx::Etc1sPicture>& pictures, ktx::Image& image)
{
    image.format.name = "UASTC";
    image.format.blockFormat = uastc4x4Format;
    if (!image.allocateTranscoded("UASTC levels")) {
        return false;
    }
    unsigned char* out = image.transcoded.get();
    for (int level = 0; level < image.levels; ++level) {
        const std::size_t faceSize = image.faceBytes(level);
        image.stored.push_back({out, faceSize * static_cast<std::size_t>(image.faces), faceSize * image.faces});
        for (int face = 0; face < image.faces; ++face, out += faceSize) {
            const ByteSpan& slice = pictures[static_cast<std::size_t>(level * image.faces + face)].colour;
            if (slice.size != faceSize) {
                refuseLoad("the .basis UASTC slice of image %d level %d holds %zu bytes and its %dx%d texels need %zu",
                    face, level, slice.size, image.levelWidth(level), image.levelHeight(level), faceSize);
                return false;
            }
            std::memcpy(out, slice.data, faceSize);
        }
    }
    return true;
}

} // namespace

bool readBasis(const FileData& file, int faces, ktx::Image& image)
{
    image.container = "Basis";
    Header header;
    std::vector<SliceDesc> slices;
    if (!readHeader(file, header) || !checkType(header, faces) || !readSliceDescs(file, header, slices)) {
        return false;
    }
    if (header.format != etc1s && header.format != uastc4x4) {
        refuseLoad("the .basis texture format %u is not one the format defines", header.format);
        return false;
    }
    const int fileFaces = header.type == cubeArray ? 6 : 1;
    const bool alpha = (header.flags & hasAlphaSlices) != 0;

    // Each picture's slices, by image and level; levels follow the first image's.
    std::vector<ktx::Etc1sPicture> found(static_cast<std::size_t>(fileFaces * maxLevels));
    std::vector<const SliceDesc*> colourDescs(found.size());
    int levels = 0;
    for (const SliceDesc& slice : slices) {
        if (slice.image >= static_cast<std::uint32_t>(fileFaces) || slice.level >= maxLevels) {
            continue;
        }
        const std::size_t at = slice.image * maxLevels + slice.level;
        if ((slice.flags & alphaSliceFlag) != 0) {
            found[at].alpha = slice.data;
        } else {
            found[at].colour = slice.data;
            colourDescs[at] = &slice;
            levels = slice.image == 0 && slice.level >= levels ? slice.level + 1 : levels;
        }
    }
    const SliceDesc* top = colourDescs[0];
    if (top == nullptr) {
        refuseLoad("the .basis file has no colour slice for the top level of its first image");
        return false;
    }
    const ktx::Shape shape = {"image count", "level count", static_cast<std::uint32_t>(top->width),
        static_cast<std::uint32_t>(top->height), 1, 0, static_cast<std::uint32_t>(fileFaces),
        static_cast<std::uint32_t>(levels)};
    if (!ktx::setShape(shape, faces, image)) {
        return false;
    }
    std::vector<ktx::Etc1sPicture> pictures;
    for (int level = 0; level < image.levels; ++level) {
        for (int face = 0; face < image.faces; ++face) {
            const std::size_t at = static_cast<std::size_t>(face * maxLevels + level);
            const SliceDesc* desc = colourDescs[at];
            const int width = image.levelWidth(level);
            const int height = image.levelHeight(level);
            if (desc == nullptr || desc->width != width || desc->height != height
                || desc->blocksX != (width + 3) / 4 || desc->blocksY != (height + 3) / 4) {
                refuseLoad("the .basis file has no %dx%d colour slice for image %d level %d", width, height, face,
                    level);
                return false;
            }
            if (alpha && header.format == etc1s && found[at].alpha.size == 0) {
                refuseLoad("the .basis file has alpha slices and none for image %d level %d", face, level);
                return false;
            }
            pictures.push_back(found[at]);
        }
    }
    image.firstRowIsTop = (header.flags & yFlipped) == 0;
    if (header.format == uastc4x4) {
        return storeUastcLevels(pictures, image);
    }
    return ktx::decodeEtc1sLevels(header.global, alpha, pictures, image);
}

} // namespace basis

} // namespace glintvale
