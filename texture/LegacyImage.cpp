/*
 * Turns the results of the older Texture and CubeTexture loaders into an Image, taking ownership
 * of the loaded object so it is freed on every return, and gets a file's ImageInfo by decoding it
 * whole.
 */
#include "LegacyImage.h"

#include "CompressedTexture.h"

#include <algorithm>
#include <cstring>

namespace glintvale {

std::unique_ptr<Image> imageFromTexture(Texture* loaded)
{
    // Owned from here: the texture is freed on each return, the refused ones included.
    const std::unique_ptr<Texture> texture(loaded);
    if (!texture) {
        return nullptr;
    }
    Image::Shape shape;
    shape.width = texture->width;
    shape.height = texture->height;
    if (texture->compressed) {
        shape.blockFormat = texture->format;
        shape.levels = texture->levels;
    } else {
        // One component is grey, three RGB, and any other count, 2 or 4 alike, RGBA.
        shape.channels = texture->components == 1 ? Channels::grey
            : texture->components == 3            ? Channels::rgb
                                                  : Channels::rgba;
    }
    auto image = std::make_unique<Image>(shape, true);
    // A null buffer counts as failure; the texture is still freed.
    if (image->data() == nullptr) {
        return nullptr;
    }
    // Compressed data copies at most its own size: with faceBytes 2048 and dataSize 1536, 1536
    // bytes are copied and the rest of the face stays as allocated.
    const std::size_t size = texture->compressed
        ? std::min(image->faceBytes(), static_cast<std::size_t>(static_cast<CompressedTexture&>(*texture).dataSize))
        : image->faceBytes();
    std::memcpy(image->data(), texture->pixels, size);
    image->setRowZeroIsTop(texture->rowZeroIsTop);
    image->setFileFormat(texture->fileFormat);
    image->setTextureComponents(texture->components);
    return image;
}

std::unique_ptr<Image> imageFromCube(CubeTexture* loaded)
{
    const std::unique_ptr<CubeTexture> cube(loaded);
    if (!cube) {
        return nullptr;
    }
    Image::Shape shape;
    shape.width = cube->size;
    shape.height = cube->size;
    shape.levels = cube->levels;
    shape.faces = CubeTexture::faceCount;
    shape.blockFormat = cube->format;
    shape.channels = cube->components == 1 ? Channels::grey
        : cube->components == 3            ? Channels::rgb
                                           : Channels::rgba;
    auto image = std::make_unique<Image>(shape, true);
    if (image->data() == nullptr) {
        return nullptr;
    }
    // All faces and levels are copied in one block, so the cube's pixels must already lie in the
    // Image's layout.
    std::memcpy(image->data(), cube->pixels, image->totalBytes());
    image->setRowZeroIsTop(cube->rowZeroIsTop);
    image->setFileFormat(cube->fileFormat);
    image->setTextureComponents(cube->components);
    return image;
}

bool infoFromDecode(std::unique_ptr<Image> (*decode)(FileData&, ImagePart), FileData& file, ImageInfo& info)
{
    // The whole file is decoded only to read its headers.
    const std::unique_ptr<Image> image = decode(file, ImagePart::wholeFile);
    if (image) {
        info = image->info();
    }
    return image != nullptr;
}

} // namespace glintvale
