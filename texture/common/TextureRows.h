// Where a file's stored rows land in a texture whose row 0 is the bottom of the picture: the
// one row placement of the BMP, TGA and JPEG loaders (DDS keeps its stored order).
#pragma once

#include "Texture.h"
#include "common/PixelStore.h"

#include <cstddef>

namespace glintvale {

class TextureRows {
public:
    // firstRowIsTop: the file's first stored row is the top of the picture.
    TextureRows(Texture& texture, bool firstRowIsTop)
        : texture(texture)
        , rowBytes(static_cast<std::size_t>(texture.width) * texture.components)
        , firstRowIsTop(firstRowIsTop)
    {
    }

    int count() const { return texture.height; }
    std::size_t bytesPerRow() const { return rowBytes; }
    int components() const { return texture.components; }

    // The texture bytes that stored row `stored` (0 .. count()-1) fills.
    unsigned char* row(int stored) const { return texture.pixels + static_cast<std::size_t>(place(stored)) * rowBytes; }

    // Stores a row of source pixels as stored row `stored`; rows past the picture are dropped.
    void put(int stored, const SourcePixel* pixels) const
    {
        if (stored >= 0 && stored < texture.height) {
            texture.putRow(place(stored), pixels);
        }
    }

private:
    int place(int stored) const { return firstRowIsTop ? texture.height - 1 - stored : stored; }

    Texture& texture;
    std::size_t rowBytes;
    bool firstRowIsTop;
};

} // namespace glintvale
