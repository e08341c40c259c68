/*
 * Decodes ETC1S pictures, laid out level by level and face by face, into the image's own
 * transcoded buffer. Slice sizes are checked first, then the codebooks are read, and only then is
 * the format set and the buffer allocated. As a result nothing is allocated for slices that could
 * not hold their pictures. Each level's faces sit back to back in the buffer, and each level gets
 * one entry in image.stored.
 */
#include "ktx/Etc1sLevels.h"

#include "common/LoadRefusal.h"

#include "pixels/GlFormatNumbers.h"

#include <algorithm>

namespace glintvale {

namespace ktx {

namespace {

// Runs let a few bytes stand for any number of blocks; like a deflate stream past its best
// ratio, a slice with more blocks than this per byte is refused before anything is allocated.
constexpr std::uint64_t maxBlocksPerSliceByte = 128;

// pictures is read at level * faces + face, so it needs an entry for every level and face of the
// image.
bool checkSliceSizes(const std::vector<Etc1sPicture>& pictures, bool alpha, const Image& image)
{
    for (int level = 0; level < image.levels; ++level) {
        // The block count depends only on the level, with 4x4 blocks rounded up, and it is shared
        // by every face.
        const std::uint64_t blocks = static_cast<std::uint64_t>((image.levelWidth(level) + 3) / 4)
            * static_cast<std::uint64_t>((image.levelHeight(level) + 3) / 4);
        for (int face = 0; face < image.faces; ++face) {
            const Etc1sPicture& picture = pictures[static_cast<std::size_t>(level * image.faces + face)];
            const std::size_t smallest = alpha ? std::min(picture.colour.size, picture.alpha.size) : picture.colour.size;
            // At most 128 blocks a byte: a 2-byte slice may cover a 64x64 picture at most.
            if (blocks > smallest * maxBlocksPerSliceByte) {
                refuseLoad("level %d face %d: a slice of %zu bytes cannot hold %llu blocks (at most %llu a byte)",
                    level, face, smallest, static_cast<unsigned long long>(blocks),
                    static_cast<unsigned long long>(maxBlocksPerSliceByte));
                return false;
            }
        }
    }
    return true;
}

} // namespace

bool decodeEtc1sLevels(const Etc1sGlobalData& global, bool alpha, const std::vector<Etc1sPicture>& pictures,
    Image& image)
{
    if (!checkSliceSizes(pictures, alpha, image)) {
        return false;
    }
    Etc1sCodebooks codebooks;
    const std::string refusal = codebooks.read(global);
    if (!refusal.empty()) {
        refuseLoad("%s", refusal.c_str());
        return false;
    }
    // The format is replaced whole; with alpha the pictures become RGBA texels, otherwise ETC1
    // blocks.
    image.format = PixelFormat();
    image.format.name = alpha ? "ETC1S, alpha" : "ETC1S";
    if (alpha) {
        image.format.layout = &pixels::plain::rgba8Unorm;
    } else {
        image.format.blockFormat = glenum::ETC1_RGB8_OES;
    }
    image.supercompression = nullptr;
    if (!image.allocateTranscoded("decoded ETC1S levels")) {
        return false;
    }
    // stored is rebuilt from scratch, with one entry per level.
    image.stored.clear();
    unsigned char* out = image.transcoded.get();
    for (int level = 0; level < image.levels; ++level) {
        const std::size_t faceSize = image.faceBytes(level);
        // The entry starts at the level's first face and spans all its faces.
        image.stored.push_back({out, faceSize * static_cast<std::size_t>(image.faces), faceSize * image.faces});
        // out moves one face per step, so after a level it sits at the start of the next level.
        for (int face = 0; face < image.faces; ++face, out += faceSize) {
            const Etc1sPicture& picture = pictures[static_cast<std::size_t>(level * image.faces + face)];
            const std::string sliceRefusal = codebooks.decodePicture(
                picture.colour, alpha ? picture.alpha : ByteSpan(), image.levelWidth(level), image.levelHeight(level), out);
            if (!sliceRefusal.empty()) {
                // The first slice that fails stops decoding and refuses the load.
                refuseLoad("level %d face %d: %s", level, face, sliceRefusal.c_str());
                return false;
            }
        }
    }
    return true;
}

} // namespace ktx

} // namespace glintvale
