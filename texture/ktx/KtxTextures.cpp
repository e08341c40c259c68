#include "ktx/KtxTextures.h"

#include "CompressedFormats.h"
#include "CompressedTexture.h"
#include "common/LoadRefusal.h"
#include "common/NewTexture.h"

#include <cstring>
#include <memory>
#include <new>

namespace glintvale {

namespace ktx {

namespace {

// Components of a compressed texture as the DDS loader gives them: BC1 as RGB whatever its
// alpha mode, the others as peers show them.
int blockComponents(int blockFormat)
{
    const CompressedFormat& known = *findCompressedFormat(blockFormat);
    return known.blocks.family == BlockFamily::bc1 ? 3 : known.decodedComponents;
}

// Plain rows of one face's level (padded to the image's row alignment) to tight 8-bit texels,
// in stored order or, with `topFirst`, the picture's top row first.
void decodeFace(const Image& image, int level, const unsigned char* face, unsigned char* out, bool topFirst = false)
{
    const dds::PlainLayout& layout = *image.format.layout;
    const int width = image.levelWidth(level);
    const int height = image.levelHeight(level);
    const std::size_t stride = faceBytes(image.format, width, height, image.rowAlignment) / height;
    const bool reversed = topFirst && !image.rowZeroIsTop;
    for (int row = 0; row < height; ++row) {
        const int outRow = reversed ? height - 1 - row : row;
        layout.decodeRow(face + row * stride, out + static_cast<std::size_t>(outRow) * width * layout.components, width);
    }
}

} // namespace

Texture* firstFaceTexture(const Image& image)
{
    if (image.format.blockFormat == 0) {
        std::unique_ptr<unsigned char[]> scratch;
        const unsigned char* stored = image.facesOf(0, 1, scratch);
        std::unique_ptr<Texture> texture =
            stored != nullptr ? makeTexture(image.width, image.height, image.format.layout->components, PixelFill::none)
                              : nullptr;
        if (!texture) {
            return nullptr;
        }
        decodeFace(image, 0, stored, texture->pixels);
        texture->rowZeroIsTop = image.rowZeroIsTop;
        texture->fileFormat = image.description();
        return texture.release();
    }
    std::size_t dataSize = 0;
    for (int level = 0; level < image.levels; ++level) {
        dataSize += image.faceBytes(level);
    }
    const int format = image.format.blockFormat;
    std::unique_ptr<CompressedTexture> texture(new (std::nothrow) CompressedTexture(
        image.width, image.height, blockComponents(format), format, image.levels, static_cast<int>(dataSize)));
    if (!texture || texture->pixels == nullptr) {
        return refuseLoad("out of memory for %zu bytes of compressed blocks", dataSize);
    }
    // Each level's blocks go straight to their place in the texture, inflated there if need be.
    unsigned char* out = texture->pixels;
    for (int level = 0; level < image.levels; ++level) {
        if (!image.readFaces(level, 1, out)) {
            return nullptr;
        }
        out += image.faceBytes(level);
    }
    texture->rowZeroIsTop = image.rowZeroIsTop;
    texture->fileFormat = image.description();
    return texture.release();
}

CubeTexture* cubeTexture(const Image& image)
{
    const int format = image.format.blockFormat;
    const int components = format != 0 ? blockComponents(format) : image.format.layout->components;
    std::unique_ptr<CubeTexture> cube(new (std::nothrow) CubeTexture(image.width, image.levels, components, format));
    if (!cube || cube->pixels == nullptr) {
        return refuseLoad("out of memory for a %dx%d cube map", image.width, image.height);
    }
    // The file keeps a level's six faces together; the cube keeps each face's levels together.
    for (int level = 0; level < image.levels; ++level) {
        std::unique_ptr<unsigned char[]> scratch;
        const unsigned char* faces = image.facesOf(level, CubeTexture::faceCount, scratch);
        if (faces == nullptr) {
            return nullptr;
        }
        for (int face = 0; face < CubeTexture::faceCount; ++face) {
            const unsigned char* stored = faces + face * image.faceBytes(level);
            if (format != 0) {
                std::memcpy(cube->faceLevel(face, level), stored, image.faceBytes(level));
            } else {
                decodeFace(image, level, stored, cube->faceLevel(face, level), true);
            }
        }
    }
    // OpenGL takes a cube face's top row first: plain faces stored bottom first are turned
    // over here; blocks stay as stored and say so.
    cube->rowZeroIsTop = format == 0 || image.rowZeroIsTop;
    cube->fileFormat = image.description();
    return cube.release();
}

} // namespace ktx

} // namespace glintvale
