// The top level of an uncompressed DDS picture, row by row from where its data starts: the
// file's first row becomes row 0, as with the compressed blocks.
#pragma once

#include "FileData.h"
#include "NewTexture.h"
#include "Texture.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace glintvale {

namespace dds {

// Where a picture's rows lie in the file.
struct StoredRows {
    std::int64_t dataStart;
    std::int64_t stride; // bytes from one stored row to the next
    int bytesPerPixel;
};

// A texture for width x height pixels of those rows: its bytes are left unset only when the
// file holds every row, since readRows leaves rows the file lacks untouched.
inline std::unique_ptr<Texture> makeRowsTexture(
    const FileData& file, const StoredRows& rows, int width, int height, int components)
{
    const std::int64_t end =
        rows.dataStart + (height - 1) * rows.stride + static_cast<std::int64_t>(width) * rows.bytesPerPixel;
    std::unique_ptr<Texture> texture =
        makeTexture(width, height, components, end <= file.length ? PixelFill::none : PixelFill::black);
    if (texture) {
        texture->rowZeroIsTop = true;
    }
    return texture;
}

// Hands decode(in, out, count) the whole pixels of each stored row that the file holds.
template <class DecodeRow>
void readRows(const FileData& file, const StoredRows& rows, Texture& texture, DecodeRow decode)
{
    const std::size_t outBytes = static_cast<std::size_t>(texture.width) * texture.components;
    const std::int64_t rowBytes = static_cast<std::int64_t>(texture.width) * rows.bytesPerPixel;
    for (int row = 0; row < texture.height; ++row) {
        const std::int64_t rowStart = rows.dataStart + row * rows.stride;
        if (rowStart >= file.length) {
            break;
        }
        const std::int64_t held = std::min<std::int64_t>(rowBytes, file.length - rowStart);
        decode(file.data + rowStart, texture.pixels + row * outBytes, static_cast<int>(held / rows.bytesPerPixel));
    }
}

} // namespace dds

} // namespace glintvale
