// What a DDS file holds and where, from its headers alone: the picture a part of the file
// gives, where each of its slices lies, how its texels are stored, and the file's name for them.
#pragma once

#include "FileData.h"
#include "ImageFormats.h"
#include "dds/PlainTexels.h"

#include <cstdint>
#include <string>

namespace glintvale {

namespace dds {

struct Contents {
    // The picture of the part: its sides, slices, levels, faces and layers, and its texels.
    Image::Shape shape;
    std::string fileFormat;
    // What a texture of the picture reports where that differs from its texels; 0 where not.
    int textureComponents = 0;

    // How the file stores its pictures: layer after layer, face after face within a layer, and
    // each face's levels, every slice of a level one after another.
    std::int64_t depth = 1; // slices of the top level
    int faces = 1;
    int storedLevels = 1; // of each face
    std::int64_t dataStart = headerEnd;
    bool pitchStated = false;
    std::int64_t pitch = 0; // the header's bytes per row of the top level, where it states them
    PlainTexels plain; // of uncompressed pixels; unused for blocks

    // Bytes from one stored row of plain texels to the next.
    std::int64_t rowStride(int level) const;
    // Bytes of one stored slice of a level, and from the slice's start to the end of its last texel.
    std::int64_t sliceBytes(int level) const;
    std::int64_t sliceEnd(int level) const;
    // Where a slice lies in the file; past any file for one beyond what a file can hold.
    std::int64_t sliceStart(std::int64_t layer, int face, int level, std::int64_t slice) const;
    // Where the last texel of the shape's faces and levels ends in the file, for that many
    // layers and top-level slices.
    std::int64_t end(std::int64_t layers, std::int64_t slices) const;
};

// Reads the headers and checks the file holds the part: false, with the reason set, for a file
// the library does not read or one without the part. The picture of a whole file keeps every
// level of each face, layer and slice, and only the file's one 2D picture may end short (its
// chain ends at the last level the file holds whole, and its top level is zeros where the file
// ends); firstCube needs the six faces of the first cube map whole, and firstPicture is what a
// texture keeps (blocks of every stored level, plain texels of the top level), short or not.
bool readContents(const FileData& file, ImagePart part, Contents& contents);

} // namespace dds

} // namespace glintvale
