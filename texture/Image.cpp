/*
 * Describes, sizes and allocates a decoded image, and converts one of its images to RGBA8. A Shape
 * is checked against fixed limits before anything is sized; bytesFor and the constructor sum each
 * level's bytes, and makeImage checks sides, shape and decode budget in that order before
 * allocating. All images lie in one allocation ordered by layer, then face, then level, so data()
 * finds any of them by offsets alone. rgba8 decodes blocks or converts plain texels, then turns
 * rows over when the image keeps them bottom first.
 */
#include "Image.h"

#include "pixels/CompressedFormats.h"
#include "NewImage.h"
#include "blocks/BlockLevels.h"
#include "blocks/LevelBands.h"
#include "common/DecodeBudget.h"
#include "common/ImageSize.h"
#include "common/LoadRefusal.h"
#include "pixels/ChannelConversion.h"
#include "pixels/RowOrder.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace glintvale {

namespace {

// Beyond these no file the library reads goes, and below them no size computation overflows.
constexpr int maxLevels = 15; // a 16384 side halves to 1 in 14 steps
constexpr int maxLayers = 1 << 16;

bool isAcceptedShape(const Image::Shape& shape)
{
    // A cube needs six square faces and a single slice; any face count other than 1 or 6 is
    // refused.
    const bool cube = shape.faces == 6 && shape.width == shape.height && shape.depth == 1;
    // A block shape is accepted only with a format the compressed-format table knows.
    return isAcceptedImageSize(shape.width, shape.height) && shape.depth >= 1 && shape.depth <= maxImageDimension
        && shape.levels >= 1 && shape.levels <= maxLevels && (shape.faces == 1 || cube) && shape.layers >= 1
        && shape.layers <= maxLayers && (shape.blockFormat == 0 || findCompressedFormat(shape.blockFormat) != nullptr);
}

std::string plainFormatName(Channels channels, bool srgb)
{
    // Indexed by the enum's value, so this list must follow the order of Channels.
    const char* names[] = {"L8", "A8", "LA8", "RGB8", "RGBA8"};
    // sRGB texels add a suffix: rgb with srgb gives "RGB8_SRGB".
    return std::string(names[static_cast<int>(channels)]) + (srgb ? "_SRGB" : "");
}

} // namespace

int channelCount(Channels channels)
{
    switch (channels) {
    case Channels::grey:
    case Channels::alpha: return 1;
    case Channels::greyAlpha: return 2;
    case Channels::rgb: return 3;
    case Channels::rgba: break;
    }
    // rgba, and any value outside the enum, give 4.
    return 4;
}

ImageInfo Image::infoFor(const Shape& shape)
{
    ImageInfo info;
    info.width = shape.width;
    info.height = shape.height;
    info.depth = shape.depth;
    info.levels = shape.levels;
    info.faces = shape.faces;
    info.layers = shape.layers;
    info.compressed = shape.blockFormat != 0;
    if (const CompressedFormat* blocks = findCompressedFormat(shape.blockFormat)) {
        info.format = modelFormatName(*blocks);
        info.components = textureComponents(*blocks);
        info.blockFormat = linearFormat(*blocks);
    } else if (!info.compressed) {
        info.format = plainFormatName(shape.channels, shape.srgb);
        info.components = channelCount(shape.channels);
    }
    return info;
}

Image::Image(const Shape& shape, bool zeroed)
    : form(shape)
    , description(infoFor(shape))
{
    // A refused shape keeps its info but gets no bytes, so data() returns null and makeImage
    // reports the shape.
    if (!isAcceptedShape(shape)) {
        return;
    }
    for (int level = 0; level < shape.levels; ++level) {
        bytesPerFace += levelBytes(level);
    }
    const std::size_t total = totalBytes();
    bytes = static_cast<unsigned char*>(zeroed ? std::calloc(total, 1) : std::malloc(total));
}

std::uint64_t Image::bytesFor(const Shape& shape)
{
    if (!isAcceptedShape(shape)) {
        return 0;
    }
    const CompressedFormat* blocks = findCompressedFormat(shape.blockFormat);
    std::uint64_t face = 0;
    for (int level = 0; level < shape.levels; ++level) {
        // Each side halves per level but never drops below 1: a 5x3 image at level 2 is 1x1.
        const int width = sideAt(shape.width, level);
        const int height = sideAt(shape.height, level);
        // Blocks are sized by the block-level helper; plain texels are width times height times
        // channels, in 64-bit arithmetic so the product does not wrap.
        const std::uint64_t slice = blocks != nullptr ? glintvale::levelBytes(blocks->blocks, width, height)
                                                      : static_cast<std::uint64_t>(width) * height * channelCount(shape.channels);
        face += slice * static_cast<std::uint64_t>(sideAt(shape.depth, level));
    }
    // For example, a 16384 square RGBA image with one level, face and layer gives 1073741824
    // bytes.
    return face * static_cast<std::uint64_t>(shape.faces) * static_cast<std::uint64_t>(shape.layers);
}

std::uint64_t checkImageShape(const Image::Shape& shape)
{
    const std::uint64_t bytes = Image::bytesFor(shape);
    // Zero marks a shape that isShape's limits refused, and is passed on so the caller can stop.
    if (bytes == 0) {
        refuseLoad("the image's shape (%dx%dx%d, %d levels, %d faces, %d layers) is not one the library reads",
            shape.width, shape.height, shape.depth, shape.levels, shape.faces, shape.layers);
    }
    return bytes;
}

std::unique_ptr<Image> makeImage(const Image::Shape& shape, bool zeroed)
{
    // Sides, the whole shape and the decode budget are all checked before any memory is taken, so
    // an oversized header costs no allocation.
    if (!checkImageSize(shape.width, shape.height)) {
        return nullptr;
    }
    const std::uint64_t bytes = checkImageShape(shape);
    if (bytes == 0) {
        return nullptr;
    }
    if (!checkDecodeBudget(bytes)) {
        return nullptr;
    }
    std::unique_ptr<Image> image(new (std::nothrow) Image(shape, zeroed));
    // The constructor signals a failed allocation only through a null data().
    if (!image || image->data() == nullptr) {
        return refuseLoad("out of memory for a %dx%d image", shape.width, shape.height);
    }
    return image;
}

Image::~Image()
{
    std::free(bytes);
}

std::size_t Image::sliceBytes(int level) const
{
    const int width = levelWidth(level);
    const int height = levelHeight(level);
    if (const CompressedFormat* blocks = findCompressedFormat(form.blockFormat)) {
        return glintvale::levelBytes(blocks->blocks, width, height);
    }
    return static_cast<std::size_t>(width) * height * channelCount(form.channels);
}

const unsigned char* Image::data(int level, int layer, int face) const
{
    if (bytes == nullptr || level < 0 || level >= form.levels || layer < 0 || layer >= form.layers || face < 0
        || face >= form.faces) {
        return nullptr;
    }
    // For example, 4x4 RGBA with 3 levels has level bytes 64, 16 and 4, so 84 per face; layer 1,
    // face 0, level 2 of a one-face image starts at 84 + 64 + 16, byte 164.
    std::size_t offset = (static_cast<std::size_t>(layer) * form.faces + face) * bytesPerFace;
    for (int before = 0; before < level; ++before) {
        offset += levelBytes(before);
    }
    return bytes + offset;
}

unsigned char* Image::data(int level, int layer, int face)
{
    // The non-const form reuses the const lookup, so the offset sum lives in one place.
    return const_cast<unsigned char*>(std::as_const(*this).data(level, layer, face));
}

unsigned char* Image::releaseData()
{
    // bytes becomes null, so the destructor frees nothing and data() returns null afterwards.
    return std::exchange(bytes, nullptr);
}

std::vector<std::uint8_t> Image::rgba8(int level, int layer, int face) const
{
    // Cleared first so a failure left by an earlier call is not reported for this one.
    clearLoadFailure();
    const unsigned char* image = data(level, layer, face);
    if (image == nullptr) {
        refuseLoad("the image has no level %d, layer %d, face %d", level, layer, face);
        return {};
    }
    const int width = levelWidth(level);
    const int height = levelHeight(level);
    const int slices = levelDepth(level);
    const std::size_t texels = static_cast<std::size_t>(width) * height;
    std::vector<std::uint8_t> rgba;
    try {
        // resize may throw for a huge count; the exception becomes a load failure instead.
        rgba.resize(texels * 4 * static_cast<std::size_t>(slices));
    } catch (...) {
        refuseLoad("out of memory for the RGBA texels of level %d", level);
        return rgba;
    }
    if (const CompressedFormat* blocks = findCompressedFormat(form.blockFormat)) {
        for (int slice = 0; slice < slices; ++slice) {
            // Each slice of a volume is decoded on its own, from its offset within the level.
            if (const char* reason = decodeBlockLevel(blocks->blocks, width, height, image + slice * sliceBytes(level),
                    rgba.data() + slice * texels * 4, 4)) {
                refuseLoad("level %d of %s blocks could not be decoded: %s", level, blocks->name, reason);
                return {};
            }
        }
    } else {
        // Plain texels of every slice are converted in one call, since the slices lie back to
        // back.
        pixels::convertTexels(image, form.channels, rgba.data(), 4, texels * slices, pixels::Keeping::requested);
    }
    // Only images whose row 0 is the bottom are turned over, one slice at a time, so every slice
    // comes out top first.
    for (int slice = 0; slice < slices && !topFirst; ++slice) {
        pixels::turnRowsOver(rgba.data() + slice * texels * 4, static_cast<std::size_t>(width) * 4, height);
    }
    return rgba;
}

void setDecodeThreads(int count)
{
    setBandThreads(count);
}

} // namespace glintvale
