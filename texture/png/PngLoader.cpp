// PNG decoding of our own: the chunks read and checked as libpng checks them, the image data
// inflated with libdeflate in one call, the rows unfiltered and written straight into the
// texture. Every bit depth is reduced to 8 bits per sample; transparency chunks and gamma are
// not applied.
#include "png/PngLoader.h"

#include "FileData.h"
#include "Texture.h"
#include "common/DecodeBudget.h"
#include "common/ImageSize.h"
#include "common/LoadRefusal.h"
#include "common/NewTexture.h"
#include "png/PngChunks.h"
#include "png/PngFilters.h"
#include "png/PngImageData.h"
#include "png/PngRowPlacement.h"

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

// Where row `row` of the pass is unfiltered: straight into the texture when its bytes are
// texture bytes, else in place after its filter byte.
unsigned char* rowOutput(const PngRowPlacement& placement, const PngPass& pass, std::uint32_t row, unsigned char* data)
{
    unsigned char* direct = placement.directRow(pass.yStart + row * pass.yStep);
    return direct != nullptr ? direct : data + 1;
}

// Unfilters every row of every pass, in the order the data holds them, and places it. Rows
// that are texture rows as they stand are unfiltered straight into the texture; the others in
// place in the inflated data, the row above being the previous one there.
bool placeRows(const PngHeader& header, unsigned char* data, PngRowPlacement& placement)
{
    PngPass passes[maxPngPasses];
    const int passCount = pngPasses(header, passes);
    const std::vector<unsigned char> zeros(header.rowBytes(header.width));
    const int step = header.filterStep();
    for (int p = 0; p < passCount; ++p) {
        const PngPass& pass = passes[p];
        if (pass.width == 0) {
            continue;
        }
        const std::size_t rowBytes = header.rowBytes(pass.width);
        const unsigned char* above = zeros.data();
        for (std::uint32_t row = 0; row < pass.height; ++row, data += 1 + rowBytes) {
            unsigned char* out = rowOutput(placement, pass, row, data);
            if (row + 1 < pass.height && data[1 + rowBytes] == data[0]) {
                unsigned char* next = data + 1 + rowBytes;
                unsigned char* nextOut = rowOutput(placement, pass, row + 1, next);
                if (unfilterPngRowPair(data[0], data + 1, out, next + 1, nextOut, above, rowBytes, step)) {
                    placement.put(pass, row, out);
                    placement.put(pass, row + 1, nextOut);
                    above = nextOut;
                    ++row;
                    data = next;
                    continue;
                }
            }
            if (!unfilterPngRow(data[0], data + 1, out, above, rowBytes, step)) {
                if (passCount == 1) {
                    refuseLoad("row %u has filter type %d; PNG has 0 to 4", row, data[0]);
                    return false;
                }
                refuseLoad("row %u of interlace pass %d has filter type %d; PNG has 0 to 4", row, p + 1, data[0]);
                return false;
            }
            placement.put(pass, row, out);
            above = out;
        }
    }
    return true;
}

} // namespace

Texture* PngLoader::load(FileData* file)
{
    clearLoadFailure();
    const std::size_t available = static_cast<std::size_t>(std::max(0, file->length - file->position));
    if (available < sizeof signature || std::memcmp(file->current(), signature, sizeof signature) != 0) {
        return refuseLoad("not a PNG file: it does not start with the PNG signature");
    }
    PngChunks chunks;
    if (!readPngChunks(*file, chunks)) {
        return nullptr;
    }
    const PngHeader& header = chunks.header;
    if (!checkImageSize(header.width, header.height)
        || !checkDecodeBudget(imageByteCount(header.width, header.height, PngRowPlacement::componentsFor(header)))) {
        return nullptr;
    }
    const std::unique_ptr<unsigned char, FreeBytes> data(
        inflatePngImageData(chunks, static_cast<std::size_t>(pngImageDataSize(header))));
    if (data == nullptr) {
        return nullptr;
    }
    std::unique_ptr<Texture> texture = makeTexture(static_cast<int>(header.width), static_cast<int>(header.height),
        PngRowPlacement::componentsFor(header), PixelFill::none);
    if (texture == nullptr) {
        return nullptr;
    }
    PngRowPlacement placement(chunks, *texture);
    if (!placeRows(header, data.get(), placement)) {
        return nullptr;
    }
    return texture.release();
}

} // namespace glintvale
