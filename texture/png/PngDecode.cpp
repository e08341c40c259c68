#include "png/PngDecode.h"

#include "FileData.h"
#include "NewTexture.h"
#include "Texture.h"
#include "common/DecodeBudget.h"
#include "common/ImageSize.h"
#include "common/LoadRefusal.h"
#include "png/PngChunks.h"
#include "png/PngImageData.h"
#include "png/PngImageStream.h"
#include "png/PngRowPlacement.h"
#include "png/PngRowUnfilter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace glintvale {

namespace {

constexpr unsigned char signature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };

struct FreeBytes {
    void operator()(unsigned char* bytes) const { std::free(bytes); }
};

// Image data spread over several chunks is copied into one piece to be inflated in one call.
bool inflatesWhole(const PngChunks& chunks, std::size_t size, std::size_t limit)
{
    return size <= limit && (chunks.imageData.size() == 1 || chunks.imageDataSize <= limit);
}

std::unique_ptr<Texture> makePngTexture(const PngHeader& header)
{
    return makeTexture(static_cast<int>(header.width), static_cast<int>(header.height),
        PngRowPlacement::componentsFor(header), PixelFill::none);
}

// Inflates the image data in one call and unfilters it in place; null with `overflowed` set
// for image data holding more than the rows need.
Texture* loadWhole(const PngChunks& chunks, std::size_t size, bool& overflowed)
{
    const std::unique_ptr<unsigned char, FreeBytes> data(inflatePngImageData(chunks, size, overflowed));
    if (data == nullptr) {
        return nullptr;
    }
    std::unique_ptr<Texture> texture = makePngTexture(chunks.header);
    if (texture == nullptr) {
        return nullptr;
    }
    PngRowPlacement placement(chunks, *texture);
    PngRowUnfilter rows(chunks.header, placement);
    std::size_t taken = 0;
    if (!rows.take(data.get(), size, taken)) {
        return nullptr;
    }
    return texture.release();
}

// Inflates the image data a band at a time, unfiltering each band's whole rows into the
// texture, then inflates any surplus only to count it. The stream's faults outrank a row's
// filter type, as when the data is inflated before any row is read.
Texture* loadStreaming(const PngChunks& chunks, std::size_t size, std::size_t bandBytes)
{
    std::unique_ptr<Texture> texture = makePngTexture(chunks.header);
    if (texture == nullptr) {
        return nullptr;
    }
    PngRowPlacement placement(chunks, *texture);
    PngRowUnfilter rows(chunks.header, placement);
    PngImageStream stream(chunks, size);
    std::vector<unsigned char> band(std::max(bandBytes, 2 * rows.longestRow()));
    std::size_t filled = 0;
    bool rowsRefused = false;
    while (const std::size_t added = stream.read(band.data() + filled, band.size() - filled)) {
        filled += added;
        std::size_t taken = filled;
        if (!rowsRefused && !rows.finished()) {
            rowsRefused = !rows.take(band.data(), filled, taken);
        }
        if (rowsRefused) {
            taken = filled;
        }
        std::memmove(band.data(), band.data() + taken, filled - taken);
        filled -= taken;
    }
    if (!stream.finish() || rowsRefused) {
        return nullptr;
    }
    return texture.release();
}

} // namespace

Texture* decodePng(const FileData& file, const PngInflating& inflating)
{
    const std::size_t available = static_cast<std::size_t>(std::max(0, file.length - file.position));
    if (available < sizeof signature || std::memcmp(file.current(), signature, sizeof signature) != 0) {
        return refuseLoad("not a PNG file: it does not start with the PNG signature");
    }
    PngChunks chunks;
    if (!readPngChunks(file, chunks)) {
        return nullptr;
    }
    const PngHeader& header = chunks.header;
    if (!checkImageSize(header.width, header.height)
        || !checkDecodeBudget(imageByteCount(header.width, header.height, PngRowPlacement::componentsFor(header)))) {
        return nullptr;
    }
    const std::size_t size = static_cast<std::size_t>(pngImageDataSize(header));
    if (!checkPngImageDataStart(chunks, size)) {
        return nullptr;
    }
    if (inflatesWhole(chunks, size, inflating.wholeLimit)) {
        bool overflowed = false;
        Texture* texture = loadWhole(chunks, size, overflowed);
        if (texture != nullptr || !overflowed) {
            return texture;
        }
    }
    return loadStreaming(chunks, size, inflating.bandBytes);
}

} // namespace glintvale
