// What every loader fuzzer does with its input: the bytes as a whole file through the
// loader, and, as the image tool's convert does, the top level of a block-compressed result
// decoded; whatever comes back deleted again.
#pragma once

#include "CompressedTexture.h"
#include "FileData.h"
#include "Texture.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>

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
    return 0;
}
