// How a KTX or Basis file holds its pictures: their format and size, how the file codes them,
// and where every stored level or picture lies. The containers' readers fill one from the
// headers alone; the picture decode (ktx/KtxPicture.h) then reads what it locates.
#pragma once

#include "ImageFormats.h"
#include "blocks/Etc1sCodebooks.h"
#include "ktx/KtxFormats.h"
#include "ktx/Supercompression.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace glintvale {

namespace ktx {

// The 12 bytes each container starts with: the loaders' signatures.
constexpr unsigned char ktx1Identifier[12] = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, '\r', '\n', 0x1A, '\n'};
constexpr unsigned char ktx2Identifier[12] = {0xAB, 'K', 'T', 'X', ' ', '2', '0', 0xBB, '\r', '\n', 0x1A, '\n'};

// A level as the file holds it: layer after layer, each layer's faces, each face's slices.
struct StoredLevel {
    const unsigned char* data;
    std::size_t length; // bytes in the file
    std::uint64_t stated; // bytes of the whole level once inflated
    int rowAlignment = 1; // 4 where a KTX 1 file pads plain rows to 4 bytes
};

// One picture a Basis container codes apart: an ETC1S colour slice and, where the file has
// alpha, its alpha slice; or a picture's UASTC blocks (colour alone).
struct BasisPicture {
    ByteSpan colour;
    ByteSpan alpha;
};

// How the file holds its pictures.
enum class Storage {
    levels, // each level's images in one run, as stored or supercompressed
    etc1s, // ETC1S slices coded with the global codebooks
    uastcPictures, // UASTC blocks, each picture apart
};

struct Layout {
    const char* container = ""; // "KTX 1", "KTX 2", "Basis"
    PixelFormat format;
    int width = 0;
    int height = 0;
    int depth = 1; // slices of a volume
    int levels = 1;
    int faces = 1;
    std::uint32_t layers = 0; // as the header states them; 0: not an array
    // The array layers a whole-file picture holds: every one, but of a video its first frame.
    std::uint32_t layersRead = 1;
    const char* supercompression = nullptr; // "zstd", "zlib"
    Scheme scheme = Scheme::zstd; // when supercompression is set
    bool bigEndian = false;
    bool firstRowIsTop = true; // the file's first stored row is the top of the picture

    Storage storage = Storage::levels;
    std::vector<StoredLevel> stored;
    // The Basis pictures the reader was asked for, level after level, then layer, face and
    // slice, of the first picturedLayers layers; ETC1S pictures decode with etc1s.
    std::vector<BasisPicture> pictures;
    std::uint32_t picturedLayers = 1;
    Etc1sGlobalData etc1s;
    bool etc1sAlpha = false;

    int levelWidth(int level) const { return width >> level > 0 ? width >> level : 1; }
    int levelHeight(int level) const { return height >> level > 0 ? height >> level : 1; }
    int levelDepth(int level) const { return depth >> level > 0 ? depth >> level : 1; }
    // Bytes of one stored slice of a level (a face's picture, one of a volume's slices), and
    // of one of its plain rows.
    std::size_t sliceBytes(int level) const;
    std::size_t rowBytes(int level) const { return sliceBytes(level) / static_cast<std::size_t>(levelHeight(level)); }

    // "KTX 2 BC7_UNORM_BLOCK, zstd, 10 levels, cube map", for tools.
    std::string description() const;
};

// Calls visit(level, layer, face, slice) for each picture of the first `layers` layers in the
// order Basis containers list them: level after level, then layer, face and slice. Stops at
// the first call that returns false, and returns whether none did.
template <class Visit>
bool visitPictures(const Layout& layout, std::uint32_t layers, Visit visit)
{
    for (int level = 0; level < layout.levels; ++level) {
        for (std::uint32_t layer = 0; layer < layers; ++layer) {
            for (int face = 0; face < layout.faces; ++face) {
                for (int slice = 0; slice < layout.levelDepth(level); ++slice) {
                    if (!visit(level, layer, face, slice)) {
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

// The header's size fields as a container names and stores them.
struct HeaderShape {
    const char* facesField; // "numberOfFaces", "faceCount"
    const char* levelsField;
    std::uint32_t width, height, depth, layers, faces, levels;
};

// Checks the shape against what the library reads (a 2D or 3D picture, 1 or 6 faces, a level
// count the size allows; a cube map for ImagePart::firstCube) and stores it in layout. A face
// count of 0 and a depth of 1, which writers are known to store, read as 1 face and a 2D
// picture. False, with the reason set, otherwise.
bool setShape(const HeaderShape& shape, ImagePart part, Layout& layout);

// Bytes of one slice of width x height: whole blocks, or rows padded to rowAlignment.
std::uint64_t sliceBytes(const PixelFormat& format, int width, int height, int rowAlignment);

// Whether the KTXorientation entry of a key/value block puts the picture's top in the first stored row; true
// when it has none. Keys compare without regard to case, as writers spell them both ways.
bool firstRowIsTopIn(const unsigned char* keyValues, std::size_t size, bool bigEndian);

} // namespace ktx

} // namespace glintvale
