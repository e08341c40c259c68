#include "ktx/KtxPicture.h"

#include "NewImage.h"
#include "common/DecodeBudget.h"
#include "common/LoadRefusal.h"
#include "ktx/BasisPictures.h"
#include "ktx/LevelReader.h"

#include <algorithm>
#include <climits>

namespace glintvale {

namespace ktx {

namespace {

// Plain layouts decode to alpha alone, RGB or RGBA.
Channels channelsOf(const pixels::PlainLayout& layout)
{
    return layout.components == 1 ? Channels::alpha : layout.components == 3 ? Channels::rgb : Channels::rgba;
}

// The supercompressed levels, all of them, must fit the inflation budget and inflate to
// exactly their stated sizes before any is used, so that a file that fails costs no room for
// its picture.
bool checkSupercompressed(const Layout& layout)
{
    if (layout.supercompression == nullptr) {
        return true;
    }
    std::uint64_t inflated = 0;
    for (const StoredLevel& level : layout.stored) {
        inflated += level.stated;
    }
    if (!checkInflationBudget(inflated)) {
        return false;
    }
    for (int level = 0; level < layout.levels; ++level) {
        if (!LevelReader(layout, level).finish()) {
            return false;
        }
    }
    return true;
}

// The decode budget, then the stored levels, before the picture's room is made; a shape the
// library refuses is left for makeImage to name.
bool checkBeforeDecoding(const Layout& layout, const Image::Shape& shape)
{
    const std::uint64_t bytes = Image::bytesFor(shape);
    return bytes == 0 || (checkDecodeBudget(bytes) && (layout.storage != Storage::levels || checkSupercompressed(layout)));
}

// Plain rows of a face's level, `slices` slices of them, from the level's reader to tight
// 8-bit texels in stored order.
bool decodeSlices(const Layout& layout, int level, int slices, LevelReader& reader, unsigned char* out)
{
    const pixels::PlainLayout& plain = *layout.format.layout;
    const int width = layout.levelWidth(level);
    const std::size_t outRow = static_cast<std::size_t>(width) * plain.components;
    const int rows = layout.levelHeight(level) * slices;
    for (int row = 0; row < rows; ++row, out += outRow) {
        const unsigned char* stored = reader.take(layout.rowBytes(level));
        if (stored == nullptr) {
            return false;
        }
        plain.decodeRow(stored, out, width);
    }
    return true;
}

// A level holds its images layer after layer, face after face, each with its slices: those the
// picture holds come first, and each goes straight to its place, blocks as stored.
bool readStoredLevels(const Layout& layout, Image& image)
{
    const Image::Shape& shape = image.shape();
    for (int level = 0; level < shape.levels; ++level) {
        LevelReader reader(layout, level);
        const int slices = image.levelDepth(level);
        for (int layer = 0; layer < shape.layers; ++layer) {
            for (int face = 0; face < shape.faces; ++face) {
                unsigned char* out = image.data(level, layer, face);
                const bool read = shape.blockFormat != 0 ? reader.read(out, image.levelBytes(level))
                                                         : decodeSlices(layout, level, slices, reader, out);
                if (!read) {
                    return false;
                }
            }
        }
    }
    return true;
}

} // namespace

Image::Shape pictureShape(const Layout& layout, ImagePart part)
{
    const bool whole = part == ImagePart::wholeFile;
    const bool blocks = layout.format.blockFormat != 0;
    Image::Shape shape;
    shape.width = layout.width;
    shape.height = layout.height;
    shape.depth = whole ? layout.depth : 1;
    shape.levels = blocks || part != ImagePart::firstPicture ? layout.levels : 1;
    shape.faces = part == ImagePart::firstPicture ? 1 : layout.faces;
    shape.layers = whole ? static_cast<int>(std::min<std::uint32_t>(layout.layersRead, INT_MAX)) : 1;
    if (blocks) {
        shape.blockFormat = layout.format.blockFormat;
    } else {
        shape.channels = channelsOf(*layout.format.layout);
        shape.srgb = layout.format.srgb;
    }
    return shape;
}

std::unique_ptr<Image> decodePicture(const Layout& layout, ImagePart part)
{
    const Image::Shape shape = pictureShape(layout, part);
    if (!checkBeforeDecoding(layout, shape)) {
        return nullptr;
    }
    std::unique_ptr<Image> image = makeImage(shape, false);
    if (!image) {
        return nullptr;
    }
    const bool read = layout.storage == Storage::levels ? readStoredLevels(layout, *image)
                                                        : decodeBasisPictures(layout, *image);
    if (!read) {
        return nullptr;
    }
    image->setRowZeroIsTop(layout.firstRowIsTop);
    image->setFileFormat(layout.description());
    return image;
}

bool pictureInfo(const Layout& layout, ImageInfo& info)
{
    const Image::Shape shape = pictureShape(layout, ImagePart::wholeFile);
    if (checkImageShape(shape) == 0) {
        return false;
    }
    info = Image::infoFor(shape);
    info.fileFormat = layout.description();
    return true;
}

} // namespace ktx

} // namespace glintvale
