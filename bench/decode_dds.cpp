// DDS loading of 2048x2048 files built in memory at start-up: DXT5 blocks with a full
// mipmap chain, and uncompressed 32-bit blue-green-red-alpha. stb_image does not read DDS,
// so only our loader runs.
#include "DecodeBench.h"

#include "DdsFile.h"
#include "DdsLoader.h"

#include <cstddef>

using namespace glintvale;
using namespace imagefiles;

namespace {

constexpr int side = 2048;

Bytes noise(std::size_t count)
{
    Bytes bytes;
    unsigned state = 4242;
    for (std::size_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes.push_back(static_cast<unsigned char>(state >> 24));
    }
    return bytes;
}

Bytes dxt5WithMipmaps()
{
    ddsfile::Fields fields = ddsfile::compressed("DXT5", side, side);
    fields.mipmapCount = 12;
    std::size_t chain = 0;
    for (int size = side; size >= 1; size /= 2) {
        chain += static_cast<std::size_t>((size + 3) / 4) * ((size + 3) / 4) * 16;
    }
    return ddsfile::file(fields, noise(chain));
}

Bytes bgra32()
{
    const ddsfile::Fields fields =
        ddsfile::uncompressed(side, side, ddsfile::rgb | ddsfile::alphaPixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    return ddsfile::file(fields, noise(static_cast<std::size_t>(side) * side * 4));
}

[[maybe_unused]] const bool registered = [] {
    registerGlintvale<DdsLoader>("DdsDxt5", madeOnce<dxt5WithMipmaps>);
    registerGlintvale<DdsLoader>("DdsBgra32", madeOnce<bgra32>);
    return true;
}();

} // namespace
