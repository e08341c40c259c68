#include "ImageFormats.h"

#include "NewImage.h"
#include "common/LoadRefusal.h"
#include "dds/DdsContents.h"

#include <algorithm>
#include <cstring>

namespace glintvale {

namespace dds {

namespace {

// What the file says of its picture beyond the shape; DDS stores the top row first.
void describe(Image& image, const Contents& contents)
{
    image.setRowZeroIsTop(true);
    image.setFileFormat(contents.fileFormat);
    if (contents.textureComponents != 0) {
        image.setTextureComponents(contents.textureComponents);
    }
}

// The blocks of one slice, as far as the file holds them.
void copyBlocks(const FileData& file, std::int64_t start, std::size_t size, unsigned char* out)
{
    if (start < file.length) {
        std::memcpy(out, file.data + start, static_cast<std::size_t>(std::min<std::int64_t>(size, file.length - start)));
    }
}

// The texels of one slice: the whole pixels of each stored row the file holds.
void readRows(const FileData& file, const Contents& contents, const Image& image, int level, std::int64_t start,
    unsigned char* out)
{
    const PlainTexels& plain = contents.plain;
    const int width = image.levelWidth(level);
    const std::size_t outRow = static_cast<std::size_t>(width) * channelCount(plain.channels);
    const std::int64_t rowBytes = static_cast<std::int64_t>(width) * plain.bytesPerPixel;
    const std::int64_t stride = contents.rowStride(level);
    for (int row = 0; row < image.levelHeight(level) && start < file.length; ++row, start += stride) {
        const std::int64_t held = std::min(rowBytes, file.length - start);
        plain.decodeRow(file.data + start, out + row * outRow, static_cast<int>(held / plain.bytesPerPixel));
    }
}

} // namespace

std::unique_ptr<Image> decodeImage(FileData& file, ImagePart part)
{
    clearLoadFailure();
    Contents contents;
    if (!readContents(file, part, contents)) {
        return nullptr;
    }
    const Image::Shape& shape = contents.shape;
    std::unique_ptr<Image> image = makeImage(shape, contents.end(shape.layers, shape.depth) > file.length);
    if (!image) {
        return nullptr;
    }
    describe(*image, contents);
    for (int layer = 0; layer < shape.layers; ++layer) {
        for (int face = 0; face < shape.faces; ++face) {
            for (int level = 0; level < shape.levels; ++level) {
                unsigned char* out = image->data(level, layer, face);
                for (int slice = 0; slice < image->levelDepth(level); ++slice, out += image->sliceBytes(level)) {
                    const std::int64_t start = contents.sliceStart(layer, face, level, slice);
                    if (shape.blockFormat != 0) {
                        copyBlocks(file, start, image->sliceBytes(level), out);
                    } else {
                        readRows(file, contents, *image, level, start, out);
                    }
                }
            }
        }
    }
    return image;
}

bool readInfo(FileData& file, ImageInfo& info)
{
    clearLoadFailure();
    Contents contents;
    if (!readContents(file, ImagePart::wholeFile, contents)) {
        // A file that ends before its later layers, faces or slices still holds the picture a
        // texture keeps: its headers describe that.
        contents = Contents {};
        if (!readContents(file, ImagePart::firstPicture, contents)) {
            return false;
        }
        clearLoadFailure();
    }
    info = Image::infoFor(contents.shape);
    info.fileFormat = contents.fileFormat;
    if (contents.textureComponents != 0) {
        info.components = contents.textureComponents;
    }
    return true;
}

} // namespace dds

} // namespace glintvale
