/*
 * Sizes, checks and describes a KTX picture's stored levels, and reads the orientation entry of
 * its key/value block. setShape validates the header's size fields and fills an Image. The free
 * faceBytes measures one face of a level as whole compressed blocks or as padded plain rows.
 * Image::faceBytes and allocateTranscoded build on it, summing over every level and face.
 * Image::faceBytes takes each level's row alignment from stored once a level is located there, so
 * sizes taken before the readers fill stored assume unpadded rows.
 */
#include "ktx/KtxImage.h"

#include "CompressedTexture.h"
#include "common/ByteOrder.h"
#include "common/ImageSize.h"
#include "common/LoadRefusal.h"
#include "pixels/MipChain.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace glintvale {

namespace ktx {

namespace {

// Reads a 32-bit size field and reverses its bytes when the file is marked big-endian, so entry
// sizes read the same from either byte order.
std::uint32_t sizeField(const unsigned char* bytes, bool bigEndian)
{
    const std::uint32_t value = readU32(bytes);
    return bigEndian ? __builtin_bswap32(value) : value;
}

// The vertical part of an orientation value: KTX 2 writes "rd", KTX 1 "S=r,T=d".
char verticalOrientation(const char* value, std::size_t size)
{
    // Looks for "T=" followed by one more character, so "S=r,T=d" gives 'd'. Without it, the
    // second character is taken, so "rd" gives 'd'. A value shorter than 2 bytes gives 0.
    for (std::size_t i = 0; i + 2 < size; ++i) {
        if (value[i] == 'T' && value[i + 1] == '=') {
            return value[i + 2];
        }
    }
    return size >= 2 ? value[1] : 0;
}

} // namespace

std::size_t Image::faceBytes(int level) const
{
    // Levels not yet located (decoded Basis levels among them) have unpadded rows.
    const std::size_t at = static_cast<std::size_t>(level);
    const int rowAlignment = at < stored.size() ? stored[at].rowAlignment : 1;
    // Each level's width and height halve but stop at 1, and the free faceBytes turns them into
    // bytes.
    return static_cast<std::size_t>(ktx::faceBytes(format, levelWidth(level), levelHeight(level), rowAlignment));
}

bool Image::allocateTranscoded(const char* what)
{
    std::size_t total = 0;
    for (int level = 0; level < levels; ++level) {
        total += faceBytes(level) * static_cast<std::size_t>(faces);
    }
    // A nothrow new yields null instead of throwing, so a failed allocation becomes a refusal that
    // names the byte total and `what`.
    transcoded.reset(new (std::nothrow) unsigned char[total]);
    if (!transcoded) {
        refuseLoad("out of memory for %zu bytes of %s", total, what);
        return false;
    }
    return true;
}

std::string Image::description() const
{
    // For example "KTX 1 RGBA/UNSIGNED_BYTE, 1 level, array of 4, big-endian". The
    // supercompression, cube, array and byte-order parts appear only when set.
    std::string text = std::string(container) + " " + format.name;
    if (supercompression != nullptr) {
        text += std::string(", ") + supercompression;
    }
    text += ", " + std::to_string(levels) + (levels == 1 ? " level" : " levels");
    if (faces == 6) {
        text += ", cube map";
    }
    if (layers > 0) {
        text += ", array of " + std::to_string(layers);
    }
    if (bigEndian) {
        text += ", big-endian";
    }
    return text;
}

bool setShape(const Shape& shape, int faces, Image& image)
{
    // The checks run in this order, so a file that is both 1D and 3D is refused as 1D. Width,
    // height, faces and layers are written to image before the cube and level checks, so a false
    // return can leave them set.
    if (shape.height == 0) {
        refuseLoad("the %s file holds a 1D texture (pixelHeight 0); only 2D textures are read", image.container);
        return false;
    }
    // A depth of 1 is a 2D picture, whatever the rules say: writers store it.
    if (shape.depth > 1) {
        refuseLoad("the %s file holds a 3D texture (pixelDepth %u); only 2D textures are read", image.container,
            shape.depth);
        return false;
    }
    if (!checkImageSize(shape.width, shape.height)) {
        return false;
    }
    // A count of 0 passes here and becomes 1 face below.
    if (shape.faces != 0 && shape.faces != 1 && shape.faces != 6) {
        refuseLoad("the %s %s is %u; a file holds 1 face or 6", image.container, shape.facesField, shape.faces);
        return false;
    }
    image.width = static_cast<int>(shape.width);
    image.height = static_cast<int>(shape.height);
    image.faces = shape.faces == 6 ? 6 : 1;
    image.layers = shape.layers;
    if (image.faces == 6 && image.width != image.height) {
        refuseLoad("the %s cube map's faces are %dx%d; cube faces are square", image.container, image.width,
            image.height);
        return false;
    }
    // `faces` is the caller's demand, not the file's: when it is 6, any file whose own face count
    // is not 6 is refused.
    if (faces == 6 && image.faces != 6) {
        refuseLoad("the %s file holds %d face and a cube map needs 6", image.container, image.faces);
        return false;
    }
    const int chain = fullChainLevels(image.width, image.height);
    // The level field is unsigned, so the chain length is cast to match. A stated count above the
    // full chain for this size is refused.
    if (shape.levels > static_cast<std::uint32_t>(chain)) {
        refuseLoad("the %s %s is %u and a %dx%d image has at most %d", image.container, shape.levelsField,
            shape.levels, image.width, image.height, chain);
        return false;
    }
    // 0 asks the reader to make the chain: one level is stored.
    image.levels = shape.levels == 0 ? 1 : static_cast<int>(shape.levels);
    return true;
}

std::uint64_t faceBytes(const PixelFormat& format, int width, int height, int rowAlignment)
{
    // Any nonzero blockFormat means block data, whose size comes from whole blocks and ignores
    // rowAlignment.
    if (format.blockFormat != 0) {
        return CompressedTexture::levelSize(format.blockFormat, width, height);
    }
    const std::uint64_t row = static_cast<std::uint64_t>(width) * format.layout->bytesPerPixel;
    const std::uint64_t alignment = static_cast<std::uint64_t>(rowAlignment);
    // Rows round up to the alignment. Width 5 at 3 bytes a pixel is 15 bytes, padded to 16 at
    // alignment 4, so a height of 2 gives 32 bytes.
    return (row + alignment - 1) / alignment * alignment * static_cast<std::uint64_t>(height);
}

bool firstRowIsTopIn(const unsigned char* keyValues, std::size_t size, bool bigEndian)
{
    std::size_t at = 0;
    // Each entry is a 4-byte size followed by that many bytes. size - at cannot wrap, because at
    // is clamped to size below.
    while (size - at >= 4) {
        const std::uint32_t entrySize = sizeField(keyValues + at, bigEndian);
        at += 4;
        if (entrySize > size - at) {
            break; // an entry past the block: the rest is not key/value data
        }
        const char* entry = reinterpret_cast<const char*>(keyValues + at);
        // The key ends at its NUL. keySize < entrySize means the NUL lies inside the entry, so the
        // value starts just after it.
        const std::size_t keySize = strnlen(entry, entrySize);
        if (keySize < entrySize && keySize == 14 && strncasecmp(entry, "KTXorientation", 14) == 0) {
            const char vertical = verticalOrientation(entry + keySize + 1, entrySize - keySize - 1);
            // 'u' puts the first stored row at the bottom. Any other letter, or 0, counts as top.
            return vertical != 'u';
        }
        // Entries are padded to 4 bytes, so a 17-byte entry advances 20. Clamping at size ends the
        // loop after a last, unpadded entry.
        at = std::min(size, at + (static_cast<std::size_t>(entrySize) + 3) / 4 * 4);
    }
    return true;
}

} // namespace ktx

} // namespace glintvale
