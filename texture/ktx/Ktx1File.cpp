#include "ktx/KtxFiles.h"

#include "common/FieldReader.h"
#include "common/LoadRefusal.h"

#include <algorithm>
#include <cstring>

namespace glintvale {

namespace ktx {

namespace {

constexpr int headerSize = 64;
constexpr std::uint32_t sameByteOrder = 0x04030201;
constexpr std::uint32_t otherByteOrder = 0x01020304;

struct Header {
    std::uint32_t glType;
    std::uint32_t glFormat;
    std::uint32_t glInternalFormat;
    Shape shape;
    std::uint32_t keyValueBytes;
};

bool readHeader(FieldReader& reader, Image& image, Header& header)
{
    reader.begin("KTX 1 header", headerSize);
    const unsigned char* identifier = reader.take(sizeof ktx1Identifier);
    if (identifier == nullptr) {
        return false;
    }
    if (std::memcmp(identifier, ktx1Identifier, sizeof ktx1Identifier) != 0) {
        refuseLoad(std::memcmp(identifier, ktx2Identifier, sizeof ktx2Identifier) == 0
                ? "the file is KTX 2, not KTX 1"
                : "not a KTX 1 file: it does not start with the KTX 1 identifier");
        return false;
    }
    const std::uint32_t endianness = reader.u32();
    if (reader.ok() && endianness != sameByteOrder && endianness != otherByteOrder) {
        refuseLoad("the KTX 1 endianness field is 0x%08X, neither byte order", endianness);
        return false;
    }
    image.bigEndian = endianness == otherByteOrder;
    const auto field = [&reader, &image] {
        const std::uint32_t value = reader.u32();
        return image.bigEndian ? __builtin_bswap32(value) : value;
    };
    header.glType = field();
    field(); // glTypeSize: the type says how large its elements are, whatever writers put here
    header.glFormat = field();
    header.glInternalFormat = field();
    field(); // glBaseInternalFormat
    header.shape.facesField = "numberOfFaces";
    header.shape.levelsField = "numberOfMipmapLevels";
    header.shape.width = field();
    header.shape.height = field();
    header.shape.depth = field();
    header.shape.layers = field();
    header.shape.faces = field();
    header.shape.levels = field();
    header.keyValueBytes = field();
    return reader.ok();
}

// Rows are padded to 4 bytes, but writers are known to store small levels without the
// padding: a level whose imageSize is its unpadded size is read unpadded.
int rowAlignmentOf(const Image& image, int level, std::uint32_t imageSize, std::uint64_t images)
{
    if (image.format.blockFormat != 0) {
        return 1;
    }
    const std::uint64_t tight = faceBytes(image.format, image.levelWidth(level), image.levelHeight(level), 1);
    const std::uint64_t padded = faceBytes(image.format, image.levelWidth(level), image.levelHeight(level), 4);
    const bool statesTight = imageSize == tight || imageSize == images * tight;
    const bool statesPadded = imageSize == padded || imageSize == images * padded;
    return statesTight && !statesPadded ? 1 : 4;
}

// The level at byte `at`: its imageSize checked against its images and the file, stored in
// image, and `at` moved past it. False, with the reason set, when it cannot be read.
bool findLevel(const FileData& file, FieldReader& reader, int level, Image& image, std::int64_t& at)
{
    // A non-array cube map states the size of one face; everything else the whole level.
    // Writers are known to state the whole level for cube maps too: both read.
    const bool cubeFaceSize = image.faces == 6 && image.layers == 0;
    const std::uint64_t images = static_cast<std::uint64_t>(std::max<std::uint32_t>(image.layers, 1)) * image.faces;
    reader.seek(at);
    reader.begin("KTX 1 imageSize", 4);
    std::uint32_t imageSize = reader.u32();
    if (!reader.ok()) {
        refuseLoad("the KTX 1 file ends before level %d of %d", level, image.levels);
        return false;
    }
    imageSize = image.bigEndian ? __builtin_bswap32(imageSize) : imageSize;
    const int rowAlignment = rowAlignmentOf(image, level, imageSize, images);
    const std::uint64_t faceSize = faceBytes(image.format, image.levelWidth(level), image.levelHeight(level), rowAlignment);
    const std::int64_t held = reader.bytesLeft();
    if (images > static_cast<std::uint64_t>(held) / faceSize) {
        refuseLoad("KTX 1 level %d needs %llu images of %llu bytes and the file holds %lld", level,
            static_cast<unsigned long long>(images), static_cast<unsigned long long>(faceSize),
            static_cast<long long>(held));
        return false;
    }
    const std::uint64_t levelSize = images * faceSize;
    if (imageSize != levelSize && !(cubeFaceSize && imageSize == faceSize)) {
        refuseLoad("the KTX 1 imageSize of level %d is %u and its %dx%d images need %llu", level, imageSize,
            image.levelWidth(level), image.levelHeight(level),
            static_cast<unsigned long long>(cubeFaceSize ? faceSize : levelSize));
        return false;
    }
    image.stored.push_back({file.data + reader.offset(), static_cast<std::size_t>(levelSize), levelSize, rowAlignment});
    // Levels end on a 4-byte boundary; blocks and padded rows already do.
    at = reader.offset() + static_cast<std::int64_t>((levelSize + 3) / 4 * 4);
    return true;
}

} // namespace

bool readKtx1(const FileData& file, int faces, Image& image)
{
    image.container = "KTX 1";
    FieldReader reader(file);
    Header header;
    if (!readHeader(reader, image, header)) {
        return false;
    }
    image.format = fromGlFormat(header.glType, header.glFormat, header.glInternalFormat);
    if (!image.format.refusal.empty()) {
        refuseLoad("%s", image.format.refusal.c_str());
        return false;
    }
    if (!setShape(header.shape, faces, image)) {
        return false;
    }
    if (header.keyValueBytes > reader.bytesLeft()) {
        refuseLoad("the KTX 1 bytesOfKeyValueData is %u and the file holds %lld bytes after the header",
            header.keyValueBytes, static_cast<long long>(reader.bytesLeft()));
        return false;
    }
    image.firstRowIsTop = firstRowIsTopIn(file.data + headerSize, header.keyValueBytes, image.bigEndian);

    std::int64_t at = headerSize + static_cast<std::int64_t>(header.keyValueBytes);
    for (int level = 0; level < image.levels; ++level) {
        if (!findLevel(file, reader, level, image, at)) {
            // A later level that cannot be read ends the chain, as a short DDS chain does.
            if (level == 0) {
                return false;
            }
            clearLoadFailure();
            image.levels = level;
            break;
        }
    }
    return true;
}

} // namespace ktx

} // namespace glintvale
