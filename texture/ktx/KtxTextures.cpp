#include "ktx/KtxTextures.h"

#include "CompressedFormats.h"
#include "CompressedTexture.h"
#include "NewTexture.h"
#include "common/DecodeBudget.h"
#include "ktx/LevelReader.h"

#include <cstdint>
#include <memory>

namespace glintvale {

namespace ktx {

namespace {

int blockComponents(int blockFormat)
{
    return textureComponents(*findCompressedFormat(blockFormat));
}

// Plain rows of one face's level, read from the level's reader, to tight 8-bit texels in
// stored order or, with `topFirst`, the picture's top row first.
bool decodeFace(const Image& image, int level, LevelReader& reader, unsigned char* out, bool topFirst = false)
{
    const pixels::PlainLayout& layout = *image.format.layout;
    const int width = image.levelWidth(level);
    const int height = image.levelHeight(level);
    const bool reversed = topFirst && !image.firstRowIsTop;
    for (int row = 0; row < height; ++row) {
        const unsigned char* stored = reader.take(image.rowBytes(level));
        if (stored == nullptr) {
            return false;
        }
        const int outRow = reversed ? height - 1 - row : row;
        layout.decodeRow(stored, out + static_cast<std::size_t>(outRow) * width * layout.components, width);
    }
    return true;
}

// Bytes of a level's face as a texture keeps it: blocks as stored, plain texels at 8 bits.
std::uint64_t keptBytes(const Image& image, int level)
{
    if (image.format.blockFormat != 0) {
        return image.faceBytes(level);
    }
    return static_cast<std::uint64_t>(image.levelWidth(level)) * image.levelHeight(level)
        * image.format.layout->components;
}

// The result and the inflated levels must fit the decode budget, and every supercompressed
// level must inflate to exactly its stated size, before anything large is allocated or any
// level is used.
bool checkBeforeDecoding(const Image& image, std::uint64_t resultBytes)
{
    std::uint64_t inflated = 0;
    for (const StoredLevel& level : image.stored) {
        inflated += image.supercompression != nullptr ? level.stated : 0;
    }
    if (!checkDecodeBudget(resultBytes) || !checkInflationBudget(inflated)) {
        return false;
    }
    for (int level = 0; level < image.levels && image.supercompression != nullptr; ++level) {
        if (!LevelReader(image, level).finish()) {
            return false;
        }
    }
    return true;
}

} // namespace

Texture* firstFaceTexture(const Image& image)
{
    if (image.format.blockFormat == 0) {
        if (!checkBeforeDecoding(image, keptBytes(image, 0))) {
            return nullptr;
        }
        std::unique_ptr<Texture> texture =
            makeTexture(image.width, image.height, image.format.layout->components, PixelFill::none);
        LevelReader reader(image, 0);
        if (!texture || !decodeFace(image, 0, reader, texture->pixels)) {
            return nullptr;
        }
        texture->rowZeroIsTop = image.firstRowIsTop;
        texture->fileFormat = image.description();
        return texture.release();
    }
    std::size_t dataSize = 0;
    for (int level = 0; level < image.levels; ++level) {
        dataSize += image.faceBytes(level);
    }
    if (!checkBeforeDecoding(image, dataSize)) {
        return nullptr;
    }
    const int format = image.format.blockFormat;
    std::unique_ptr<CompressedTexture> texture = makeCompressedTexture(
        image.width, image.height, blockComponents(format), format, image.levels, static_cast<int>(dataSize));
    if (!texture) {
        return nullptr;
    }
    // Each level's blocks go straight to their place in the texture, inflated there if need be.
    unsigned char* out = texture->pixels;
    for (int level = 0; level < image.levels; ++level) {
        if (!LevelReader(image, level).read(out, image.faceBytes(level))) {
            return nullptr;
        }
        out += image.faceBytes(level);
    }
    texture->rowZeroIsTop = image.firstRowIsTop;
    texture->fileFormat = image.description();
    return texture.release();
}

CubeTexture* cubeTexture(const Image& image)
{
    const int format = image.format.blockFormat;
    const int components = format != 0 ? blockComponents(format) : image.format.layout->components;
    std::uint64_t faceBytes = 0;
    for (int level = 0; level < image.levels; ++level) {
        faceBytes += keptBytes(image, level);
    }
    if (!checkBeforeDecoding(image, faceBytes * CubeTexture::faceCount)) {
        return nullptr;
    }
    std::unique_ptr<CubeTexture> cube = makeCubeTexture(image.width, image.levels, components, format);
    if (!cube) {
        return nullptr;
    }
    // The file keeps a level's six faces together; the cube keeps each face's levels together.
    for (int level = 0; level < image.levels; ++level) {
        LevelReader reader(image, level);
        for (int face = 0; face < CubeTexture::faceCount; ++face) {
            const bool read = format != 0 ? reader.read(cube->faceLevel(face, level), image.faceBytes(level))
                                          : decodeFace(image, level, reader, cube->faceLevel(face, level), true);
            if (!read) {
                return nullptr;
            }
        }
    }
    // OpenGL takes a cube face's top row first: plain faces stored bottom first are turned
    // over here; blocks stay as stored and say so.
    cube->rowZeroIsTop = format == 0 || image.firstRowIsTop;
    cube->fileFormat = image.description();
    return cube.release();
}

} // namespace ktx

} // namespace glintvale
