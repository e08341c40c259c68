/*
 * Turns the pictures found by a Basis container's reader into pixels in an Image. setEtc1sPictures
 * runs while the layout is built: it refuses slices too small for their blocks, then switches the
 * layout to ETC1S storage and format. decodeBasisPictures later walks the same pictures in
 * visitPictures order, using a running index into layout.pictures. That order must therefore match
 * the order in which the reader pushed them. ETC1S pictures the image leaves out are still
 * decoded, into scratch room, so that bad slices are refused; UASTC pictures are only copied where
 * the image keeps them.
 */
#include "ktx/BasisPictures.h"

#include "common/LoadRefusal.h"
#include "pixels/GlFormatNumbers.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace glintvale {

namespace ktx {

// Level and face always appear, and layer and slice only when above 0: level 2, layer 0, face 3,
// slice 0 gives "level 2 face 3".
std::string pictureName(int level, std::uint32_t layer, int face, int slice)
{
    std::string name = "level " + std::to_string(level);
    if (layer > 0) {
        name += " layer " + std::to_string(layer);
    }
    name += " face " + std::to_string(face);
    if (slice > 0) {
        name += " slice " + std::to_string(slice);
    }
    return name;
}

namespace {

// Runs let a few bytes stand for any number of blocks; like a deflate stream past its best
// ratio, a slice with more blocks than this per byte is refused before anything is allocated.
constexpr std::uint64_t maxBlocksPerSliceByte = 128;

// Where the image keeps a picture; null for one it leaves out.
unsigned char* placeOf(Image& image, int level, std::uint32_t layer, int face, int slice)
{
    const Image::Shape& shape = image.shape();
    // An index past the image's own shape, or a slice past the level's depth, means the image does
    // not keep that picture.
    if (level >= shape.levels || layer >= static_cast<std::uint32_t>(shape.layers) || face >= shape.faces
        || slice >= image.levelDepth(level)) {
        return nullptr;
    }
    // A face's slices lie back to back, so slice 2 starts two slice sizes past the start of its
    // face.
    return image.data(level, static_cast<int>(layer), face) + static_cast<std::size_t>(slice) * image.sliceBytes(level);
}

bool decodeEtc1sPictures(const Layout& layout, Image& image)
{
    // The codebooks are read once, before any picture, and every slice decodes against them.
    Etc1sCodebooks codebooks;
    const std::string refusal = codebooks.read(layout.etc1s);
    if (!refusal.empty()) {
        refuseLoad("%s", refusal.c_str());
        return false;
    }
    // The pictures the image leaves out decode to room of their own, as large as the largest.
    std::size_t scratchSize = 0;
    // This first pass only sizes the scratch room; one buffer serves every left-out picture in
    // turn, because each is decoded and then dropped.
    visitPictures(layout, layout.picturedLayers, [&](int level, std::uint32_t layer, int face, int slice) {
        if (placeOf(image, level, layer, face, slice) == nullptr) {
            scratchSize = std::max(scratchSize, layout.sliceBytes(level));
        }
        return true;
    });
    std::unique_ptr<unsigned char[]> scratch;
    // When every picture has a place, scratchSize stays 0 and nothing is allocated. The nothrow
    // form turns a failed allocation into a refusal.
    if (scratchSize > 0) {
        scratch.reset(new (std::nothrow) unsigned char[scratchSize]);
        if (!scratch) {
            refuseLoad("out of memory for %zu bytes of decoded ETC1S pictures", scratchSize);
            return false;
        }
    }
    // The index counts in the same visiting order that filled layout.pictures, so it pairs each
    // place with its slices.
    std::size_t at = 0;
    return visitPictures(layout, layout.picturedLayers, [&](int level, std::uint32_t layer, int face, int slice) {
        const BasisPicture& picture = layout.pictures[at++];
        unsigned char* place = placeOf(image, level, layer, face, slice);
        // Without alpha in the layout the alpha span is empty, so only the colour slice is
        // decoded.
        const std::string sliceRefusal = codebooks.decodePicture(picture.colour,
            layout.etc1sAlpha ? picture.alpha : ByteSpan(), layout.levelWidth(level), layout.levelHeight(level),
            place != nullptr ? place : scratch.get());
        if (!sliceRefusal.empty()) {
            // The first slice that fails stops the visit, and its false becomes the result.
            refuseLoad("%s: %s", pictureName(level, layer, face, slice).c_str(), sliceRefusal.c_str());
            return false;
        }
        return true;
    });
}

// The container's reader checked that each picture holds its blocks exactly.
void copyUastcPictures(const Layout& layout, Image& image)
{
    std::size_t at = 0;
    // The colour bytes are already the blocks; pictures without a place are skipped unchecked.
    visitPictures(layout, layout.picturedLayers, [&](int level, std::uint32_t layer, int face, int slice) {
        const BasisPicture& picture = layout.pictures[at++];
        if (unsigned char* place = placeOf(image, level, layer, face, slice)) {
            std::memcpy(place, picture.colour.data, picture.colour.size);
        }
        return true;
    });
}

} // namespace

bool setEtc1sPictures(const Etc1sGlobalData& global, bool alpha, Layout& layout)
{
    std::size_t at = 0;
    const bool fit = visitPictures(layout, layout.picturedLayers, [&](int level, std::uint32_t layer, int face, int slice) {
        const BasisPicture& picture = layout.pictures[at++];
        // Blocks are 4x4 and rounded up: a 10x6 level has 3x2 = 6 blocks.
        const std::uint64_t blocks = static_cast<std::uint64_t>((layout.levelWidth(level) + 3) / 4)
            * static_cast<std::uint64_t>((layout.levelHeight(level) + 3) / 4);
        // With alpha, both slices cover the whole picture, so the smaller one must hold every
        // block.
        const std::size_t smallest = alpha ? std::min(picture.colour.size, picture.alpha.size) : picture.colour.size;
        // For example, a 2-byte slice may cover at most 256 blocks, which is a 64x64 picture.
        if (blocks > smallest * maxBlocksPerSliceByte) {
            refuseLoad("%s: a slice of %zu bytes cannot hold %llu blocks (at most %llu a byte)",
                pictureName(level, layer, face, slice).c_str(), smallest, static_cast<unsigned long long>(blocks),
                static_cast<unsigned long long>(maxBlocksPerSliceByte));
            return false;
        }
        return true;
    });
    // A failing slice leaves the layout as it was.
    if (!fit) {
        return false;
    }
    layout.storage = Storage::etc1s;
    layout.etc1s = global;
    layout.etc1sAlpha = alpha;
    // The format is reset whole, so nothing from the container's earlier format remains. Alpha
    // pictures decode to RGBA texels, and colour-only ones to ETC1 blocks.
    layout.format = PixelFormat();
    layout.format.name = alpha ? "ETC1S, alpha" : "ETC1S";
    if (alpha) {
        layout.format.layout = &pixels::plain::rgba8Unorm;
    } else {
        layout.format.blockFormat = glenum::ETC1_RGB8_OES;
    }
    return true;
}

bool decodeBasisPictures(const Layout& layout, Image& image)
{
    // A UASTC copy cannot fail; any other storage is decoded as ETC1S.
    if (layout.storage == Storage::uastcPictures) {
        copyUastcPictures(layout, image);
        return true;
    }
    return decodeEtc1sPictures(layout, image);
}

} // namespace ktx

} // namespace glintvale
