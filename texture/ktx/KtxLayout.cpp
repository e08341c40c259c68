/*
 * Checks a KTX or Basis header's sizes into a Layout, measures each level's slices, and reads the
 * orientation entry of a KTX key/value block. setShape must run before sliceBytes or description,
 * since both read the width, height, depth and level count it stores. Layout::sliceBytes also
 * consults stored, which the containers' readers fill afterwards, for each level's row alignment.
 * Volumes are accepted here, so the level chain and the description take depth into account.
 */
#include "ktx/KtxLayout.h"

#include "pixels/CompressedFormats.h"
#include "common/ByteOrder.h"
#include "common/ImageSize.h"
#include "common/LoadRefusal.h"
#include "pixels/MipChain.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

namespace glintvale {

namespace ktx {

namespace {

// Reverses the bytes of a 32-bit field for a file marked big-endian, so key/value sizes come out
// the same either way.
std::uint32_t sizeField(const unsigned char* bytes, bool bigEndian)
{
    const std::uint32_t value = readU32(bytes);
    return bigEndian ? __builtin_bswap32(value) : value;
}

// The vertical part of an orientation value: KTX 2 writes "rd", KTX 1 "S=r,T=d".
char verticalOrientation(const char* value, std::size_t size)
{
    // "T=" and the character after it win, so "S=r,T=d" yields 'd'. Otherwise the value's second
    // character is used, so "rd" yields 'd'. Under 2 bytes yields 0.
    for (std::size_t i = 0; i + 2 < size; ++i) {
        if (value[i] == 'T' && value[i + 1] == '=') {
            return value[i + 2];
        }
    }
    return size >= 2 ? value[1] : 0;
}

// "8x8", or of a volume "8x8x4".
std::string sizeText(const Layout& layout)
{
    // Depth appears only above 1, so a depth of 1 prints as "8x8".
    std::string text = std::to_string(layout.width) + "x" + std::to_string(layout.height);
    return layout.depth > 1 ? text + "x" + std::to_string(layout.depth) : text;
}

} // namespace

std::size_t Layout::sliceBytes(int level) const
{
    // Levels not yet located have unpadded rows.
    const std::size_t at = static_cast<std::size_t>(level);
    const int rowAlignment = at < stored.size() ? stored[at].rowAlignment : 1;
    // Level sizes stop at 1, so a 6x3 image's level 2 is 1x1.
    return static_cast<std::size_t>(ktx::sliceBytes(format, levelWidth(level), levelHeight(level), rowAlignment));
}

std::string Layout::description() const
{
    std::string text = std::string(container) + " " + format.name;
    if (supercompression != nullptr) {
        text += std::string(", ") + supercompression;
    }
    text += ", " + std::to_string(levels) + (levels == 1 ? " level" : " levels");
    if (faces == 6) {
        text += ", cube map";
    }
    // The volume and array parts are independent, so a layered volume lists both.
    if (depth > 1) {
        text += ", volume of " + std::to_string(depth) + " slices";
    }
    if (layers > 0) {
        text += ", array of " + std::to_string(layers);
    }
    if (bigEndian) {
        text += ", big-endian";
    }
    return text;
}

bool setShape(const HeaderShape& shape, ImagePart part, Layout& layout)
{
    // A 1D file is refused before any size check. Depth gets only the dimension limit below, since
    // checkImageSize covers width and height.
    if (shape.height == 0) {
        refuseLoad("the %s file holds a 1D texture (pixelHeight 0); only 2D and 3D textures are read", layout.container);
        return false;
    }
    if (!checkImageSize(shape.width, shape.height)) {
        return false;
    }
    if (shape.depth > static_cast<std::uint32_t>(maxImageDimension)) {
        refuseLoad("the %s pixelDepth is %u and the limit is %lld", layout.container, shape.depth,
            static_cast<long long>(maxImageDimension));
        return false;
    }
    if (shape.faces != 0 && shape.faces != 1 && shape.faces != 6) {
        refuseLoad("the %s %s is %u; a file holds 1 face or 6", layout.container, shape.facesField, shape.faces);
        return false;
    }
    layout.width = static_cast<int>(shape.width);
    layout.height = static_cast<int>(shape.height);
    // A depth of 1 is a 2D picture, whatever the rules say: writers store it.
    layout.depth = shape.depth > 1 ? static_cast<int>(shape.depth) : 1;
    layout.faces = shape.faces == 6 ? 6 : 1;
    layout.layers = shape.layers;
    // layersRead counts at least one layer, so a file with layers 0 (not an array) still reads
    // one.
    layout.layersRead = std::max<std::uint32_t>(shape.layers, 1);
    if (layout.faces == 6 && layout.width != layout.height) {
        refuseLoad("the %s cube map's faces are %dx%d; cube faces are square", layout.container, layout.width,
            layout.height);
        return false;
    }
    // Depths 0 and 1 both end up as 1 above, so only a true volume is refused as a cube.
    if (layout.faces == 6 && layout.depth > 1) {
        refuseLoad("the %s cube map's pixelDepth is %d; cube faces are 2D", layout.container, layout.depth);
        return false;
    }
    // firstCube asks for a cube, so a 1-face file is refused even though it is otherwise readable.
    if (part == ImagePart::firstCube && layout.faces != 6) {
        refuseLoad("the %s file holds %d face and a cube map needs 6", layout.container, layout.faces);
        return false;
    }
    // A volume's levels halve its depth too, so its largest side sets the chain.
    const int chain = fullChainLevels(std::max(layout.width, layout.depth), layout.height);
    if (shape.levels > static_cast<std::uint32_t>(chain)) {
        refuseLoad("the %s %s is %u and a %s image has at most %d", layout.container, shape.levelsField,
            shape.levels, sizeText(layout).c_str(), chain);
        return false;
    }
    // 0 asks the reader to make the chain: one level is stored.
    layout.levels = shape.levels == 0 ? 1 : static_cast<int>(shape.levels);
    return true;
}

std::uint64_t sliceBytes(const PixelFormat& format, int width, int height, int rowAlignment)
{
    if (format.blockFormat != 0) {
        // blockFormat must be a format findCompressedFormat knows, since its result is
        // dereferenced directly. The size then comes from that format's block dimensions.
        return levelBytes(findCompressedFormat(format.blockFormat)->blocks, width, height);
    }
    const std::uint64_t row = static_cast<std::uint64_t>(width) * format.layout->bytesPerPixel;
    const std::uint64_t alignment = static_cast<std::uint64_t>(rowAlignment);
    // Padding rounds each row up: 15 bytes at alignment 4 become 16, times the height.
    return (row + alignment - 1) / alignment * alignment * static_cast<std::uint64_t>(height);
}

bool firstRowIsTopIn(const unsigned char* keyValues, std::size_t size, bool bigEndian)
{
    std::size_t at = 0;
    // Entries run back to back, each a 4-byte size and then its bytes. at never passes size, so
    // the subtraction stays in range.
    while (size - at >= 4) {
        const std::uint32_t entrySize = sizeField(keyValues + at, bigEndian);
        at += 4;
        if (entrySize > size - at) {
            break; // an entry past the block: the rest is not key/value data
        }
        const char* entry = reinterpret_cast<const char*>(keyValues + at);
        const std::size_t keySize = strnlen(entry, entrySize);
        // The key must end with a NUL inside the entry and spell KTXorientation in any case. The
        // value is the bytes after that NUL.
        if (keySize < entrySize && keySize == 14 && strncasecmp(entry, "KTXorientation", 14) == 0) {
            const char vertical = verticalOrientation(entry + keySize + 1, entrySize - keySize - 1);
            // Only 'u' (the first row at the bottom) gives false.
            return vertical != 'u';
        }
        // Each entry is rounded up to a multiple of 4 bytes, so an entry of 5 moves 8. The clamp
        // stops the scan at the block's end.
        at = std::min(size, at + (static_cast<std::size_t>(entrySize) + 3) / 4 * 4);
    }
    return true;
}

} // namespace ktx

} // namespace glintvale
