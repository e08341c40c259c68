#include "png/PngImageData.h"

#include "common/LoadRefusal.h"

#include <libdeflate.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace glintvale {

namespace {

constexpr std::size_t zlibHeaderSize = 2;
constexpr std::size_t adlerSize = 4;
// Deflate codes at most 258 bytes in two bits (a match of one-bit codes), so a stream of n bytes
// cannot inflate to more than about 1032 n: a header claiming more cannot be met.
constexpr std::size_t maxInflateRatio = 1032;

struct FreeBytes {
    void operator()(unsigned char* bytes) const { std::free(bytes); }
};
using Bytes = std::unique_ptr<unsigned char, FreeBytes>;

struct FreeDecompressor {
    void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};

// The first two bytes of the image data, which the first chunk of the run may split.
void zlibHeader(const PngChunks& chunks, unsigned char header[zlibHeaderSize])
{
    std::size_t have = 0;
    for (const PngDataPiece& piece : chunks.imageData) {
        for (std::size_t i = 0; i < piece.size && have < zlibHeaderSize; ++i) {
            header[have++] = piece.bytes[i];
        }
    }
}

bool checkZlibHeader(const unsigned char* stream, long long offset)
{
    const unsigned method = stream[0] & 0x0F;
    const unsigned window = stream[0] >> 4;
    if (method != 8 || window > 7) {
        refuseLoad("the image data at byte %lld does not start a zlib stream of deflate data", offset);
        return false;
    }
    if ((stream[0] * 256u + stream[1]) % 31 != 0) {
        refuseLoad("the zlib header of the image data at byte %lld fails its check bits", offset);
        return false;
    }
    if ((stream[1] & 0x20) != 0) {
        refuseLoad("the zlib stream of the image data at byte %lld asks for a preset dictionary", offset);
        return false;
    }
    return true;
}

// The data of every IDAT chunk of the run in one piece: the file's own bytes when a single
// chunk holds it all.
const unsigned char* joinedImageData(const PngChunks& chunks, Bytes& joined)
{
    if (chunks.imageData.size() == 1) {
        return chunks.imageData.front().bytes;
    }
    joined.reset(static_cast<unsigned char*>(std::malloc(chunks.imageDataSize)));
    if (joined == nullptr) {
        return refuseLoad("out of memory for %zu bytes of image data", chunks.imageDataSize);
    }
    unsigned char* out = joined.get();
    for (const PngDataPiece& piece : chunks.imageData) {
        std::memcpy(out, piece.bytes, piece.size);
        out += piece.size;
    }
    return joined.get();
}

} // namespace

bool checkPngImageDataStart(const PngChunks& chunks, std::size_t size)
{
    const long long start = chunks.imageDataStart;
    if (chunks.imageDataSize <= zlibHeaderSize) {
        refuseLoad("the image data from byte %lld holds %zu bytes, too few for a zlib stream", start,
            chunks.imageDataSize);
        return false;
    }
    if (size / maxInflateRatio > chunks.imageDataSize) {
        refuseLoad("the %zu bytes of image data from byte %lld cannot inflate to the %zu bytes the header needs",
            chunks.imageDataSize, start, size);
        return false;
    }
    unsigned char header[zlibHeaderSize];
    zlibHeader(chunks, header);
    return checkZlibHeader(header, start);
}

std::uint64_t pngInflatedLimit(std::size_t size)
{
    return 2 * std::uint64_t { size } + 65536;
}

bool checkPngStreamEnd(const PngChunks& chunks, std::size_t trailing, std::uint64_t produced, std::size_t size)
{
    const long long start = chunks.imageDataStart;
    // zlib only reports the stream's end once it has read the checksum: without it libpng
    // finds the stream unfinished and refuses the file, whatever the checksum would say.
    if (trailing < adlerSize) {
        refuseLoad("the zlib stream of the image data from byte %lld ends without its Adler-32 checksum", start);
        return false;
    }
    if (produced < size) {
        refuseLoad("the image data from byte %lld inflates to %llu bytes; the header needs %zu", start,
            static_cast<unsigned long long>(produced), size);
        return false;
    }
    return true;
}

std::nullptr_t refusePngStreamDamaged(const PngChunks& chunks)
{
    return refuseLoad("the zlib stream of the image data from byte %lld is damaged or cut short",
        chunks.imageDataStart);
}

std::nullptr_t refusePngStreamOverLimit(const PngChunks& chunks, std::size_t size)
{
    return refuseLoad("the image data from byte %lld inflates to more than %llu bytes; the header needs %zu",
        chunks.imageDataStart, static_cast<unsigned long long>(pngInflatedLimit(size)), size);
}

unsigned char* inflatePngImageData(const PngChunks& chunks, std::size_t size, bool& overflowed)
{
    overflowed = false;
    Bytes joined;
    const unsigned char* stream = joinedImageData(chunks, joined);
    if (stream == nullptr) {
        return nullptr;
    }
    const std::unique_ptr<libdeflate_decompressor, FreeDecompressor> decompressor(libdeflate_alloc_decompressor());
    Bytes rows(static_cast<unsigned char*>(std::malloc(size)));
    if (decompressor == nullptr || rows == nullptr) {
        return refuseLoad("out of memory for %zu bytes of inflated image data", size);
    }
    const std::size_t deflateSize = chunks.imageDataSize - zlibHeaderSize;
    std::size_t consumed = 0;
    std::size_t produced = 0;
    const libdeflate_result result = libdeflate_deflate_decompress_ex(
        decompressor.get(), stream + zlibHeaderSize, deflateSize, rows.get(), size, &consumed, &produced);
    if (result == LIBDEFLATE_INSUFFICIENT_SPACE) {
        overflowed = true;
        return nullptr;
    }
    if (result != LIBDEFLATE_SUCCESS) {
        return refusePngStreamDamaged(chunks);
    }
    if (!checkPngStreamEnd(chunks, deflateSize - consumed, produced, size)) {
        return nullptr;
    }
    return rows.release();
}

} // namespace glintvale
