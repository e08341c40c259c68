// Unfiltered PNG rows written into a texture: each sample reduced to the 8 bits of the
// texture (16-bit samples keep their high byte, 1-, 2- and 4-bit grey is scaled to 0..255),
// palette indices looked up (an index past the palette is black), grey with alpha kept as its
// alpha, and the pixels of an Adam7 pass spread to their places. The top row of the picture
// is the texture's last row. Transparency chunks and gamma are not applied.
#pragma once

#include "Texture.h"
#include "png/PngChunks.h"

#include <cstdint>
#include <vector>

namespace glintvale {

class Texture;

class PngRowPlacement {
public:
    // `texture` has the header's size and componentsFor(header) components.
    PngRowPlacement(const PngChunks& chunks, Texture& texture);

    static int componentsFor(const PngHeader& header);

    // The texture bytes of the picture's row y when the file's unfiltered rows are already
    // texture rows byte for byte (8-bit grey, RGB and RGBA, not interlaced); null otherwise.
    unsigned char* directRow(std::uint32_t y) const;

    // Writes unfiltered row `row` of `pass`.
    void put(const PngPass& pass, std::uint32_t row, const unsigned char* bytes);

private:
    void convert(const unsigned char* in, unsigned char* out, std::uint32_t count) const;
    unsigned char* textureRow(std::uint32_t y) const;

    const PngHeader& header;
    Texture& texture;
    int components;
    bool direct;
    SourcePixel palette[256] = {};
    std::vector<unsigned char> passRow; // the converted pixels of one interlaced pass row
};

} // namespace glintvale
