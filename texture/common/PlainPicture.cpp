/*
 * Builds the image of a one-picture file, and its info without the image, from the same shape so
 * the two agree. The shape carries only size and channels. Bottom-first row order is set on the
 * image afterwards, and a nonzero texture component count replaces the channels' own count in both
 * the image and the info.
 */
#include "common/PlainPicture.h"

#include "NewImage.h"
#include "common/DecodeBudget.h"
#include "common/ImageSize.h"

namespace glintvale {

namespace {

Image::Shape shapeOf(const PlainPicture& picture)
{
    Image::Shape shape;
    shape.width = picture.width;
    shape.height = picture.height;
    shape.channels = picture.channels;
    return shape;
}

void describe(Image& image, const PlainPicture& picture)
{
    image.setRowZeroIsTop(false);
    if (picture.textureComponents != 0) {
        image.setTextureComponents(picture.textureComponents);
    }
}

} // namespace

std::unique_ptr<Image> makePlainImage(const PlainPicture& picture, ImagePart part, bool zeroed)
{
    // Only the first picture is charged, as width x height x textureComponents bytes (4096x4096x4
    // is 64 MiB), before makeImage allocates.
    if (part == ImagePart::firstPicture && picture.textureComponents != 0
        && !checkDecodeBudget(imageByteCount(picture.width, picture.height, picture.textureComponents))) {
        return nullptr;
    }
    std::unique_ptr<Image> image = makeImage(shapeOf(picture), zeroed);
    if (image) {
        describe(*image, picture);
    }
    return image;
}

ImageInfo plainImageInfo(const PlainPicture& picture)
{
    ImageInfo info = Image::infoFor(shapeOf(picture));
    if (picture.textureComponents != 0) {
        info.components = picture.textureComponents;
    }
    return info;
}

} // namespace glintvale
