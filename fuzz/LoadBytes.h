// What every loader fuzzer does with its input: the bytes as a whole file through the
// loader, and, as the image tool's convert does, the top level of a block-compressed result
// decoded; then through the picture model: the headers alone, the whole file (its first image
// as RGBA8) and its first cube map. A whole file's info must be what its headers give.
#pragma once

#include "CompressedTexture.h"
#include "FileData.h"
#include "Image.h"
#include "ImageFormats.h"
#include "Texture.h"
#include "TextureFromImage.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>

inline bool sameInfo(const glintvale::ImageInfo& first, const glintvale::ImageInfo& second)
{
    return first.width == second.width && first.height == second.height && first.depth == second.depth
        && first.levels == second.levels && first.faces == second.faces && first.layers == second.layers
        && first.compressed == second.compressed && first.format == second.format
        && first.components == second.components && first.blockFormat == second.blockFormat
        && first.fileFormat == second.fileFormat;
}

inline void decodeAsPicture(const char* fileName, const std::uint8_t* data, std::size_t size)
{
    using namespace glintvale;
    ImageInfo headers;
    const bool headersRead = readImageInfoFromMemory(data, size, fileName, headers);
    if (const std::unique_ptr<Image> image = loadImageFromMemory(data, size, fileName)) {
        if (!headersRead || !sameInfo(headers, image->info())) {
            __builtin_trap();
        }
        image->rgba8();
    }
    cubeFromImage(loadImagePartFromMemory(data, size, fileName, ImagePart::firstCube));
}

template <class Loader>
int loadBytes(const char* fileName, const std::uint8_t* data, std::size_t size)
{
    if (size > INT_MAX) {
        return 0;
    }
    glintvale::FileData file(fileName, data, static_cast<int>(size));
    const std::unique_ptr<glintvale::Texture> texture(Loader().load(&file));
    if (texture && texture->compressed) {
        static_cast<const glintvale::CompressedTexture&>(*texture).decodeTopLevel();
    }
    decodeAsPicture(fileName, data, size);
    return 0;
}
