#include "png/PngRowPlacement.h"

#include "Texture.h"
#include "common/PixelStore.h"

#include <cstddef>
#include <cstring>

namespace glintvale {

namespace {

// Sample i of a row packed at `depth` bits (1, 2 or 4), first sample in the high bits.
inline unsigned packedSample(const unsigned char* row, std::uint32_t i, int depth)
{
    const std::size_t bit = static_cast<std::size_t>(i) * depth;
    const int shift = 8 - depth - static_cast<int>(bit & 7);
    return (row[bit >> 3] >> shift) & ((1u << depth) - 1);
}

// Every `stride`-th byte of `in` from the first, `count` of them: the high bytes of 16-bit
// samples, or the alpha of grey with alpha.
void everyNthByte(const unsigned char* in, unsigned char* out, std::size_t count, std::size_t stride)
{
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = in[i * stride];
    }
}

// Pixels of `components` bytes from a packed pass row to every `xStep`-th place of a texture row.
template <int components>
void spread(const unsigned char* in, unsigned char* out, std::uint32_t count, std::uint32_t xStep)
{
    const std::size_t stride = static_cast<std::size_t>(xStep) * components;
    for (std::uint32_t i = 0; i < count; ++i, in += components, out += stride) {
        std::memcpy(out, in, components);
    }
}

} // namespace

int PngRowPlacement::componentsFor(const PngHeader& header)
{
    switch (header.colorType) {
    case pngRgb:
    case pngPalette: return 3;
    case pngRgba: return 4;
    default: return 1;
    }
}

PngRowPlacement::PngRowPlacement(const PngChunks& chunks, Texture& texture)
    : header(chunks.header)
    , texture(texture)
    , components(componentsFor(chunks.header))
    , direct(header.interlace == 0 && header.bitDepth == 8 && header.colorType != pngPalette
          && header.colorType != pngGreyAlpha)
{
    for (int i = 0; i < chunks.paletteEntries; ++i) {
        const unsigned char* entry = chunks.palette + 3 * i;
        palette[i] = SourcePixel { entry[0], entry[1], entry[2], 0 };
    }
    if (header.interlace != 0) {
        passRow.resize(static_cast<std::size_t>(header.width) * components);
    }
}

unsigned char* PngRowPlacement::textureRow(std::uint32_t y) const
{
    return texture.pixels + static_cast<std::size_t>(header.height - 1 - y) * header.width * components;
}

unsigned char* PngRowPlacement::directRow(std::uint32_t y) const
{
    return direct ? textureRow(y) : nullptr;
}

void PngRowPlacement::convert(const unsigned char* in, unsigned char* out, std::uint32_t count) const
{
    const int depth = header.bitDepth;
    const std::size_t samples = static_cast<std::size_t>(count) * components;
    switch (header.colorType) {
    case pngPalette:
        if (depth == 8) {
            storePixels(out, static_cast<int>(count), 3, [&](int i) { return palette[in[i]]; });
        } else {
            storePixels(out, static_cast<int>(count), 3, [&](int i) { return palette[packedSample(in, i, depth)]; });
        }
        return;
    case pngGreyAlpha:
        everyNthByte(in + (depth == 16 ? 2 : 1), out, count, depth == 16 ? 4 : 2);
        return;
    case pngGrey:
        if (depth < 8) {
            const unsigned scale = 255 / ((1u << depth) - 1);
            for (std::uint32_t i = 0; i < count; ++i) {
                out[i] = static_cast<unsigned char>(packedSample(in, i, depth) * scale);
            }
            return;
        }
        break;
    default:
        break;
    }
    if (depth == 16) {
        everyNthByte(in, out, samples, 2);
    } else {
        std::memcpy(out, in, samples);
    }
}

void PngRowPlacement::put(const PngPass& pass, std::uint32_t row, const unsigned char* bytes)
{
    const std::uint32_t y = pass.yStart + row * pass.yStep;
    unsigned char* out = textureRow(y);
    if (pass.xStep == 1) {
        if (out != bytes) {
            convert(bytes, out, pass.width);
        }
        return;
    }
    convert(bytes, passRow.data(), pass.width);
    unsigned char* first = out + static_cast<std::size_t>(pass.xStart) * components;
    switch (components) {
    case 1: spread<1>(passRow.data(), first, pass.width, pass.xStep); break;
    case 3: spread<3>(passRow.data(), first, pass.width, pass.xStep); break;
    default: spread<4>(passRow.data(), first, pass.width, pass.xStep); break;
    }
}

} // namespace glintvale
