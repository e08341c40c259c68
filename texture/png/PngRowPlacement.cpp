/*
 * Turns unfiltered PNG rows into picture rows. The constructor resolves the palette and its tRNS
 * alpha once, convert reduces one row's samples to 8 bits, and put places a converted row. A row
 * of xStep 1 goes straight into its picture row; a row of an interlaced pass goes through passRow
 * and is spread xStep pixels apart. directRow lets the unfilter write 8-bit, non-palette,
 * non-interlaced rows straight into the picture, which leaves put nothing to do.
 */
#include "png/PngRowPlacement.h"

#include <cstddef>
#include <cstring>

namespace glintvale {

namespace {

// Sample i of a row packed at `depth` bits (1, 2 or 4), first sample in the high bits.
inline unsigned packedSample(const unsigned char* row, std::uint32_t i, int depth)
{
    // For depth 2 and i = 5: bit is 10, shift is 8 - 2 - 2 = 4, and the sample is (row[1] >> 4) &
    // 3.
    const std::size_t bit = static_cast<std::size_t>(i) * depth;
    const int shift = 8 - depth - static_cast<int>(bit & 7);
    return (row[bit >> 3] >> shift) & ((1u << depth) - 1);
}

// Every `stride`-th byte of `in` from the first, `count` of them: the high bytes of 16-bit samples.
void everyNthByte(const unsigned char* in, unsigned char* out, std::size_t count, std::size_t stride)
{
    for (std::size_t i = 0; i < count; ++i) {
        // PNG stores 16-bit samples high byte first, so a stride of 2 from the first byte keeps
        // the high bytes.
        out[i] = in[i * stride];
    }
}

// Pixels of `components` bytes from a packed pass row to every `xStep`-th place of a picture row.
template <int components>
void spread(const unsigned char* in, unsigned char* out, std::uint32_t count, std::uint32_t xStep)
{
    // Output pixels lie xStep pixels apart: with xStep 4 and 3 components, that is 12 bytes.
    const std::size_t stride = static_cast<std::size_t>(xStep) * components;
    for (std::uint32_t i = 0; i < count; ++i, in += components, out += stride) {
        std::memcpy(out, in, components);
    }
}

Channels channelsOf(const PngChunks& chunks)
{
    switch (chunks.header.colorType) {
    case pngGrey: return Channels::grey;
    case pngGreyAlpha: return Channels::greyAlpha;
    case pngRgba: return Channels::rgba;
    // A palette picture gains alpha only when a tRNS chunk is present; the default covers RGB.
    case pngPalette: return chunks.paletteAlpha != nullptr ? Channels::rgba : Channels::rgb;
    default: return Channels::rgb;
    }
}

} // namespace

PlainPicture PngRowPlacement::pictureOf(const PngChunks& chunks)
{
    const Channels channels = channelsOf(chunks);
    // Grey with alpha gives 1 (a texture keeps its alpha) and a palette gives 3 (tRNS alpha is
    // dropped); the other types give 0.
    const int textureComponents = channels == Channels::greyAlpha ? 1 : chunks.header.colorType == pngPalette ? 3 : 0;
    return {static_cast<int>(chunks.header.width), static_cast<int>(chunks.header.height), channels,
        textureComponents};
}

PngRowPlacement::PngRowPlacement(const PngChunks& chunks, const PixelPlane& plane)
    : header(chunks.header)
    , rows(plane, true)
    , components(plane.components)
    , direct(header.interlace == 0 && header.bitDepth == 8 && header.colorType != pngPalette)
{
    // Filling the palette first makes indices past the PLTE entries opaque black; tRNS then sets
    // the alpha of its leading entries only.
    palette.fill(SourcePixel {0, 0, 0, 255});
    for (int i = 0; i < chunks.paletteEntries; ++i) {
        const unsigned char* entry = chunks.palette + 3 * i;
        palette[i] = SourcePixel {entry[0], entry[1], entry[2], 255};
    }
    for (int i = 0; i < chunks.paletteAlphaEntries; ++i) {
        palette[i].alpha = chunks.paletteAlpha[i];
    }
    if (header.interlace != 0) {
        // Only interlaced images need the scratch row, and width times components bytes hold the
        // widest converted pass row.
        passRow.resize(static_cast<std::size_t>(header.width) * components);
    }
}

unsigned char* PngRowPlacement::directRow(std::uint32_t y) const
{
    // Unfiltered bytes written here are already final, so put finds out equal to bytes and skips
    // converting.
    return direct ? rows.row(static_cast<int>(y)) : nullptr;
}

void PngRowPlacement::convert(const unsigned char* in, unsigned char* out, std::uint32_t count) const
{
    const int depth = header.bitDepth;
    if (header.colorType == pngPalette) {
        expandIndices(palette, in, depth, out, static_cast<int>(count), components);
        return;
    }
    if (header.colorType == pngGrey && depth < 8) {
        // Maps the largest depth-bit value to 255: depth 1 scales by 255, depth 2 by 85 (3 becomes
        // 255), depth 4 by 17 (15 becomes 255).
        const unsigned scale = 255 / ((1u << depth) - 1);
        for (std::uint32_t i = 0; i < count; ++i) {
            out[i] = static_cast<unsigned char>(packedSample(in, i, depth) * scale);
        }
        return;
    }
    const std::size_t samples = static_cast<std::size_t>(count) * components;
    if (depth == 16) {
        // 16-bit samples keep their high byte; 8-bit samples are copied as they are.
        everyNthByte(in, out, samples, 2);
    } else {
        std::memcpy(out, in, samples);
    }
}

void PngRowPlacement::put(const PngPass& pass, std::uint32_t row, const unsigned char* bytes)
{
    // Pass row r lies on picture row yStart + r * yStep: in Adam7's third pass (yStart 4, yStep
    // 8), row 2 is picture row 20.
    const std::uint32_t y = pass.yStart + row * pass.yStep;
    unsigned char* out = rows.row(static_cast<int>(y));
    if (pass.xStep == 1) {
        // A non-interlaced row, or a row of Adam7's last pass with xStep 1, fills a whole picture
        // row; when the unfilter wrote straight into it, out equals bytes.
        if (out != bytes) {
            convert(bytes, out, pass.width);
        }
        return;
    }
    // The row is converted into passRow before it is spread, because converting straight into the
    // picture would pack the pixels together instead of placing them xStep apart.
    convert(bytes, passRow.data(), pass.width);
    unsigned char* first = out + static_cast<std::size_t>(pass.xStart) * components;
    switch (components) {
    case 1: spread<1>(passRow.data(), first, pass.width, pass.xStep); break;
    case 2: spread<2>(passRow.data(), first, pass.width, pass.xStep); break;
    case 3: spread<3>(passRow.data(), first, pass.width, pass.xStep); break;
    default: spread<4>(passRow.data(), first, pass.width, pass.xStep); break;
    }
}

} // namespace glintvale
