#include "png/PngDecode.h"

#include "FileData.h"
#include "common/ImageSize.h"
#include "common/LoadRefusal.h"
#include "common/PlainPicture.h"
#include "png/PngChunks.h"
#include "png/PngImageData.h"
#include "png/PngImageStream.h"
#include "png/PngRowPlacement.h"
#include "png/PngRowUnfilter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace glintvale {

namespace {

constexpr unsigned char signature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };

struct FreeBytes {
    void operator()(unsigned char* bytes) const { std::free(bytes); }
};

bool checkSignature(const FileData& file)
{
    const std::size_t available = static_cast<std::size_t>(std::max(0, file.length - file.position));
    if (available < sizeof signature || std::memcmp(file.current(), signature, sizeof signature) != 0) {
        refuseLoad("not a PNG file: it does not start with the PNG signature");
        return false;
    }
    return true;
}

// Image data spread over several chunks is copied into one piece to be inflated in one call.
bool inflatesWhole(const PngChunks& chunks, std::size_t size, std::size_t limit)
{
    return size <= limit && (chunks.imageData.size() == 1 || chunks.imageDataSize <= limit);
}

// Inflates the image data in one call and unfilters it in place; false with `overflowed` set
// for image data holding more than the rows need.
bool loadWhole(const PngChunks& chunks, std::size_t size, const PixelPlane& plane, bool& overflowed)
{
    const std::unique_ptr<unsigned char, FreeBytes> data(inflatePngImageData(chunks, size, overflowed));
    if (data == nullptr) {
        return false;
    }
    PngRowPlacement placement(chunks, plane);
    PngRowUnfilter rows(chunks.header, placement);
    std::size_t taken = 0;
    return rows.take(data.get(), size, taken);
}

// Inflates the image data a band at a time, unfiltering each band's whole rows into the
// picture, then inflates any surplus only to count it. The stream's faults outrank a row's
// filter type, as when the data is inflated before any row is read.
bool loadStreaming(const PngChunks& chunks, std::size_t size, std::size_t bandBytes, const PixelPlane& plane)
{
    PngRowPlacement placement(chunks, plane);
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
    return stream.finish() && !rowsRefused;
}

} // namespace

std::unique_ptr<Image> decodePng(const FileData& file, ImagePart part, const PngInflating& inflating)
{
    PngChunks chunks;
    if (!checkSignature(file) || !readPngChunks(file, chunks)) {
        return nullptr;
    }
    const PngHeader& header = chunks.header;
    if (!checkImageSize(header.width, header.height)) {
        return nullptr;
    }
    std::unique_ptr<Image> image = makePlainImage(PngRowPlacement::pictureOf(chunks), part, false);
    const std::size_t size = static_cast<std::size_t>(pngImageDataSize(header));
    if (!image || !checkPngImageDataStart(chunks, size)) {
        return nullptr;
    }
    const PixelPlane plane = planeOf(*image);
    if (inflatesWhole(chunks, size, inflating.wholeLimit)) {
        bool overflowed = false;
        if (loadWhole(chunks, size, plane, overflowed)) {
            return image;
        }
        if (!overflowed) {
            return nullptr;
        }
    }
    return loadStreaming(chunks, size, inflating.bandBytes, plane) ? std::move(image) : nullptr;
}

bool readPngInfo(const FileData& file, ImageInfo& info)
{
    PngChunks chunks;
    if (!checkSignature(file) || !readPngHeaderChunks(file, chunks)
        || !checkImageSize(chunks.header.width, chunks.header.height)) {
        return false;
    }
    info = plainImageInfo(PngRowPlacement::pictureOf(chunks));
    return true;
}

} // namespace glintvale
