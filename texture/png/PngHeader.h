// The IHDR fields of a PNG file and what follows from them: bytes per row, the seven passes
// of Adam7 interlacing, and the size of the inflated image data.
#pragma once

#include <cstddef>
#include <cstdint>

namespace glintvale {

enum PngColorType : std::uint8_t {
    pngGrey = 0,
    pngRgb = 2,
    pngPalette = 3,
    pngGreyAlpha = 4,
    pngRgba = 6,
};

struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t bitDepth = 0;
    std::uint8_t colorType = 0;
    std::uint8_t compression = 0;
    std::uint8_t filter = 0;
    std::uint8_t interlace = 0;

    int samplesPerPixel() const
    {
        switch (colorType) {
        case pngRgb: return 3;
        case pngGreyAlpha: return 2;
        case pngRgba: return 4;
        default: return 1;
        }
    }

    int bitsPerPixel() const { return samplesPerPixel() * bitDepth; }

    // Filters work on whole bytes: the byte `filterStep` back is the same sample of the pixel
    // before, or the byte before for pixels smaller than a byte.
    int filterStep() const { return bitsPerPixel() < 8 ? 1 : bitsPerPixel() / 8; }

    // Bytes of a row of `pixels` pixels, without its filter byte.
    std::size_t rowBytes(std::uint32_t pixels) const
    {
        return (static_cast<std::size_t>(pixels) * bitsPerPixel() + 7) / 8;
    }
};

// One pass of the image: every pixel of a non-interlaced file, or one of Adam7's seven.
struct PngPass {
    std::uint32_t xStart;
    std::uint32_t yStart;
    std::uint32_t xStep;
    std::uint32_t yStep;
    std::uint32_t width; // pixels in each of its rows; 0 for a pass the image is too small to have
    std::uint32_t height;
};

constexpr int maxPngPasses = 7;

// The passes the image data holds, in order; returns their count (1 or 7).
inline int pngPasses(const PngHeader& header, PngPass passes[maxPngPasses])
{
    if (header.interlace == 0) {
        passes[0] = PngPass { 0, 0, 1, 1, header.width, header.height };
        return 1;
    }
    static const std::uint32_t adam7[maxPngPasses][4] = {
        { 0, 0, 8, 8 }, { 4, 0, 8, 8 }, { 0, 4, 4, 8 }, { 2, 0, 4, 4 }, { 0, 2, 2, 4 }, { 1, 0, 2, 2 }, { 0, 1, 1, 2 },
    };
    for (int i = 0; i < maxPngPasses; ++i) {
        const std::uint32_t* p = adam7[i];
        const std::uint32_t width = header.width > p[0] ? (header.width - p[0] + p[2] - 1) / p[2] : 0;
        const std::uint32_t height = header.height > p[1] ? (header.height - p[1] + p[3] - 1) / p[3] : 0;
        passes[i] = PngPass { p[0], p[1], p[2], p[3], width, height };
    }
    return maxPngPasses;
}

// Bytes of the inflated image data: each row of each non-empty pass with its filter byte.
inline std::uint64_t pngImageDataSize(const PngHeader& header)
{
    PngPass passes[maxPngPasses];
    const int count = pngPasses(header, passes);
    std::uint64_t total = 0;
    for (int i = 0; i < count; ++i) {
        if (passes[i].width != 0) {
            total += std::uint64_t { passes[i].height } * (1 + header.rowBytes(passes[i].width));
        }
    }
    return total;
}

} // namespace glintvale
