// libFuzzer target: arbitrary bytes through PngLoader. Chunk checksums are recomputed first,
// so that mutated headers and data reach the decoder instead of all failing the checksum test.
#include "LoadBytes.h"

#include "PngLoader.h"

#include <zlib.h>

#include <vector>

using namespace glintvale;

namespace {

std::uint32_t readU32BigEndian(const std::uint8_t* bytes)
{
    return std::uint32_t { bytes[0] } << 24 | std::uint32_t { bytes[1] } << 16 | std::uint32_t { bytes[2] } << 8 | bytes[3];
}

void fixChunkChecksums(std::vector<std::uint8_t>& file)
{
    std::size_t chunk = 8;
    while (chunk + 12 <= file.size()) {
        const std::size_t length = readU32BigEndian(&file[chunk]);
        if (length > file.size() - chunk - 12) {
            return;
        }
        const uLong crc = crc32(0, &file[chunk + 4], static_cast<uInt>(length + 4));
        for (int i = 0; i < 4; ++i) {
            file[chunk + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        }
        chunk += length + 12;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    fixChunkChecksums(bytes);
    return loadBytes<PngLoader>("fuzz.png", bytes.data(), bytes.size());
}
