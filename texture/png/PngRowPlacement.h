// Unfiltered PNG rows written into the picture: each sample reduced to 8 bits (16-bit samples
// keep their high byte, 1-, 2- and 4-bit grey is scaled to 0..255), palette indices looked up
// (an index past the palette is opaque black; a tRNS chunk gives the entries their alpha), and
// the pixels of an Adam7 pass spread to their places. The top row of the picture is its last
// row in memory. Colour keys and gamma are not applied.
#pragma once

#include "pixels/Palette.h"
#include "common/PictureRows.h"
#include "common/PlainPicture.h"
#include "png/PngChunks.h"

#include <cstdint>
#include <vector>

namespace glintvale {

class PngRowPlacement {
public:
    // `plane` has the size and channels of pictureOf(chunks).
    PngRowPlacement(const PngChunks& chunks, const PixelPlane& plane);

    // What the file holds: grey (with alpha, of which a texture keeps the alpha), RGB, RGBA,
    // or a palette's colours, with alpha where a tRNS chunk gives it (which a texture drops).
    static PlainPicture pictureOf(const PngChunks& chunks);

    // The picture's bytes of row y (top first) when the file's unfiltered rows are already
    // picture rows byte for byte (8 bits a sample, no palette, not interlaced); null otherwise.
    unsigned char* directRow(std::uint32_t y) const;

    // Writes unfiltered row `row` of `pass`.
    void put(const PngPass& pass, std::uint32_t row, const unsigned char* bytes);

private:
    void convert(const unsigned char* in, unsigned char* out, std::uint32_t count) const;

    const PngHeader& header;
    PictureRows rows;
    int components;
    bool direct;
    Palette palette;
    std::vector<unsigned char> passRow; // the converted pixels of one interlaced pass row
};

} // namespace glintvale
