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
    HeaderShape shape;
    std::uint32_t keyValueBytes;
};

bool readHeader(FieldReader& reader, Layout& layout, Header& header)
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
    layout.bigEndian = endianness == otherByteOrder;
    const auto field = [&reader, &layout] {
        const std::uint32_t value = reader.u32();
        return layout.bigEndian ? __builtin_bswap32(value) : value;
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
int rowAlignmentOf(const Layout& layout, int level, std::uint32_t imageSize, std::uint64_t images)
{
    if (layout.format.blockFormat != 0) {
        return 1;
    }
    const auto imageBytes = [&layout, level](int rowAlignment) {
        return sliceBytes(layout.format, layout.levelWidth(level), layout.levelHeight(level), rowAlignment)
            * static_cast<std::uint64_t>(layout.levelDepth(level));
    };
    const std::uint64_t tight = imageBytes(1);
    const std::uint64_t padded = imageBytes(4);
    const bool statesTight = imageSize == tight || imageSize == images * tight;
    const bool statesPadded = imageSize == padded || imageSize == images * padded;
    return statesTight && !statesPadded ? 1 : 4;
}

// The level at byte `at`: its imageSize checked against its images and the file, stored in
// layout, and `at` moved past it. False, with the reason set, when it cannot be read.
bool findLevel(const FileData& file, FieldReader& reader, int level, Layout& layout, std::int64_t& at)
{
    // A non-array cube map states the size of one face; everything else the whole level.
    // Writers are known to state the whole level for cube maps too: both read.
    const bool cubeFaceSize = layout.faces == 6 && layout.layers == 0;
    const std::uint64_t images = static_cast<std::uint64_t>(std::max<std::uint32_t>(layout.layers, 1)) * layout.faces;
    const std::uint64_t slices = images * static_cast<std::uint64_t>(layout.levelDepth(level));
    reader.seek(at);
    reader.begin("KTX 1 imageSize", 4);
    std::uint32_t imageSize = reader.u32();
    if (!reader.ok()) {
        refuseLoad("the KTX 1 file ends before level %d of %d", level, layout.levels);
        return false;
    }
    imageSize = layout.bigEndian ? __builtin_bswap32(imageSize) : imageSize;
    const int rowAlignment = rowAlignmentOf(layout, level, imageSize, images);
    const std::uint64_t sliceSize =
        sliceBytes(layout.format, layout.levelWidth(level), layout.levelHeight(level), rowAlignment);
    const std::int64_t held = reader.bytesLeft();
    if (slices > static_cast<std::uint64_t>(held) / sliceSize) {
        refuseLoad("KTX 1 level %d needs %llu images of %llu bytes and the file holds %lld", level,
            static_cast<unsigned long long>(slices), static_cast<unsigned long long>(sliceSize),
            static_cast<long long>(held));
        return false;
    }
    const std::uint64_t levelSize = slices * sliceSize;
    if (imageSize != levelSize && !(cubeFaceSize && imageSize == sliceSize)) {
        refuseLoad("the KTX 1 imageSize of level %d is %u and its %dx%d images need %llu", level, imageSize,
            layout.levelWidth(level), layout.levelHeight(level),
            static_cast<unsigned long long>(cubeFaceSize ? sliceSize : levelSize));
        return false;
    }
    layout.stored.push_back({file.data + reader.offset(), static_cast<std::size_t>(levelSize), levelSize, rowAlignment});
    // Levels end on a 4-byte boundary; blocks and padded rows already do.
    at = reader.offset() + static_cast<std::int64_t>((levelSize + 3) / 4 * 4);
    return true;
}

} // namespace

bool readKtx1(const FileData& file, ImagePart part, Layout& layout)
{
    layout.container = "KTX 1";
    FieldReader reader(file);
    Header header;
    if (!readHeader(reader, layout, header)) {
        return false;
    }
    layout.format = fromGlFormat(header.glType, header.glFormat, header.glInternalFormat);
    if (!layout.format.refusal.empty()) {
        refuseLoad("%s", layout.format.refusal.c_str());
        return false;
    }
    if (!setShape(header.shape, part, layout)) {
        return false;
    }
    if (header.keyValueBytes > reader.bytesLeft()) {
        refuseLoad("the KTX 1 bytesOfKeyValueData is %u and the file holds %lld bytes after the header",
            header.keyValueBytes, static_cast<long long>(reader.bytesLeft()));
        return false;
    }
    layout.firstRowIsTop = firstRowIsTopIn(file.data + headerSize, header.keyValueBytes, layout.bigEndian);

    std::int64_t at = headerSize + static_cast<std::int64_t>(header.keyValueBytes);
    for (int level = 0; level < layout.levels; ++level) {
        if (!findLevel(file, reader, level, layout, at)) {
            // A later level that cannot be read ends the chain, as a short DDS chain does.
            if (level == 0) {
                return false;
            }
            clearLoadFailure();
            layout.levels = level;
            break;
        }
    }
    return true;
}

} // namespace ktx

} // namespace glintvale
