#include "S3tcBlockDecoder.h"

#include "ByteOrder.h"
#include "CompressedTexture.h"

#include <cstdint>

namespace {

struct Texel {
    int red, green, blue, alpha;
};

Texel fromRgb565(unsigned value)
{
    // Repeating the top bits fills the low ones, so 31 and 63 become 255.
    const unsigned red = (value >> 11) & 31;
    const unsigned green = (value >> 5) & 63;
    const unsigned blue = value & 31;
    return {static_cast<int>((red << 3) | (red >> 2)), static_cast<int>((green << 2) | (green >> 4)),
        static_cast<int>((blue << 3) | (blue >> 2)), 255};
}

Texel mix(const Texel& first, int firstWeight, const Texel& second, int secondWeight)
{
    const int total = firstWeight + secondWeight;
    return {(first.red * firstWeight + second.red * secondWeight) / total,
        (first.green * firstWeight + second.green * secondWeight) / total,
        (first.blue * firstWeight + second.blue * secondWeight) / total, 255};
}

bool isDxt1(int format)
{
    return format == GL_COMPRESSED_RGB_S3TC_DXT1_EXT || format == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
}

// The 8-byte colour block. Only DXT1 has the three-colour mode (colour 0 <= colour 1), whose
// fourth code is black, transparent where the format has alpha.
void decodeColours(const unsigned char* block, int format, Texel out[16])
{
    const unsigned value0 = readU16(block);
    const unsigned value1 = readU16(block + 2);
    Texel palette[4] = {fromRgb565(value0), fromRgb565(value1), {}, {}};
    if (!isDxt1(format) || value0 > value1) {
        palette[2] = mix(palette[0], 2, palette[1], 1);
        palette[3] = mix(palette[0], 1, palette[1], 2);
    } else {
        palette[2] = mix(palette[0], 1, palette[1], 1);
        palette[3] = {0, 0, 0, format == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT ? 0 : 255};
    }
    const std::uint32_t indices = readU32(block + 4);
    for (int i = 0; i < 16; ++i) {
        out[i] = palette[(indices >> (2 * i)) & 3];
    }
}

// DXT3: sixteen 4-bit alpha values, the first texel in the low nibble.
void decodeExplicitAlpha(const unsigned char* block, Texel out[16])
{
    for (int i = 0; i < 16; ++i) {
        out[i].alpha = ((block[i / 2] >> (4 * (i % 2))) & 15) * 17;
    }
}

// DXT5: two end points and sixteen 3-bit codes between them.
void decodeInterpolatedAlpha(const unsigned char* block, Texel out[16])
{
    const int alpha0 = block[0];
    const int alpha1 = block[1];
    int palette[8] = {alpha0, alpha1};
    if (alpha0 > alpha1) {
        for (int code = 2; code < 8; ++code) {
            palette[code] = ((8 - code) * alpha0 + (code - 1) * alpha1) / 7;
        }
    } else {
        for (int code = 2; code < 6; ++code) {
            palette[code] = ((6 - code) * alpha0 + (code - 1) * alpha1) / 5;
        }
        palette[6] = 0;
        palette[7] = 255;
    }
    std::uint64_t indices = 0;
    for (int i = 0; i < 6; ++i) {
        indices |= static_cast<std::uint64_t>(block[2 + i]) << (8 * i);
    }
    for (int i = 0; i < 16; ++i) {
        out[i].alpha = palette[(indices >> (3 * i)) & 7];
    }
}

void decodeBlock(int format, const unsigned char* block, Texel texels[16])
{
    if (isDxt1(format)) {
        decodeColours(block, format, texels);
        return;
    }
    decodeColours(block + 8, format, texels);
    if (format == GL_COMPRESSED_RGBA_S3TC_DXT3_EXT) {
        decodeExplicitAlpha(block, texels);
    } else {
        decodeInterpolatedAlpha(block, texels);
    }
}

} // namespace

void decodeS3tcBlock(int format, const unsigned char* block, unsigned char* rgba)
{
    Texel texels[16];
    decodeBlock(format, block, texels);
    for (const Texel& texel : texels) {
        *rgba++ = static_cast<unsigned char>(texel.red);
        *rgba++ = static_cast<unsigned char>(texel.green);
        *rgba++ = static_cast<unsigned char>(texel.blue);
        *rgba++ = static_cast<unsigned char>(texel.alpha);
    }
}

void decodeS3tcLevel(int format, int width, int height, const unsigned char* blocks, unsigned char* out,
    int components)
{
    const std::size_t blockSize = CompressedTexture::levelSize(format, 1, 1);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * components;
    const unsigned char* block = blocks;
    for (int blockY = 0; blockY < (height + 3) / 4; ++blockY) {
        for (int blockX = 0; blockX < (width + 3) / 4; ++blockX, block += blockSize) {
            Texel texels[16];
            decodeBlock(format, block, texels);
            // Blocks at the right and bottom edges may reach past the level.
            for (int i = 0; i < 16; ++i) {
                const int x = blockX * 4 + i % 4;
                const int y = blockY * 4 + i / 4;
                if (x >= width || y >= height) {
                    continue;
                }
                unsigned char* texel =
                    out + static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x) * components;
                texel[0] = static_cast<unsigned char>(texels[i].red);
                texel[1] = static_cast<unsigned char>(texels[i].green);
                texel[2] = static_cast<unsigned char>(texels[i].blue);
                if (components == 4) {
                    texel[3] = static_cast<unsigned char>(texels[i].alpha);
                }
            }
        }
    }
}
