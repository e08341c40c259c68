// The picture model's entry points against each other over small files of every format and
// kind the library reads, and every file of the public suites in ../shared/corpus: the
// headers give the info of the whole decode, memory gives what the file gives, the channels a
// program asks for are the picture's RGBA view converted, and a refusal is the texture's.
#include "BmpFile.h"
#include "DdsFile.h"
#include "Etc1sFile.h"
#include "JpegEncoder.h"
#include "KtxFile.h"
#include "LoaderTestBytes.h"
#include "PngEncoder.h"
#include "ScratchDirectory.h"
#include "TestBytes.h"
#include "TgaFile.h"

#include "Image.h"
#include "LoadFailure.h"
#include "LoaderRegistry.h"
#include "Texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace glintvale;
using namespace imagefiles;

namespace {

// A generated file: the name it is written under in the scratch folder and its complete bytes.
struct Sample {
    std::string name;
    Bytes bytes;
};

// Noise for `rows` rows of `rowBytes` each, padded to 4 bytes as bitmaps and DDS's legacy
// layouts store them.
Bytes paddedRows(int rowBytes, int rows, unsigned seed)
{
    // Each row is rounded up to a multiple of 4: rowBytes 15 and 3 rows give (15 + 3) / 4 * 4 = 16
    // bytes a row, 48 in all.
    return noiseBytes(static_cast<std::size_t>((rowBytes + 3) / 4 * 4 * rows), seed);
}

// Covers palette depths 1, 4 and 8, RLE8, 16-bit bit fields, 24 and 32 bits, a V5 header with an
// alpha mask and a top-down bitmap; each paddedRows row size is the width times the bit depth,
// e.g. 9 texels at 1 bit need 2 bytes and 5 texels at 4 bits need 3.
std::vector<Sample> bmpSamples()
{
    // A negative height stores the rows top-down.
    BmpHeaderFields topDown {5, -3, 24};
    BmpHeaderFields alphaMasks {3, 3, 32, bmpBitFields};
    alphaMasks.infoHeaderSize = bmpV5HeaderSize;
    alphaMasks.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    BmpHeaderFields rgb565 {3, 2, 16, bmpBitFields};
    rgb565.masks = {0xF800, 0x7E0, 0x1F, 0};
    // Rows of 4 texels, a run of 3 and a run of 1 each, then end of line; end of bitmap.
    const Bytes rle8 = {3, 7, 1, 200, 0, 0, 3, 9, 1, 1, 0, 0, 0, 1};
    return {
        {"pal1.bmp", bmpFile(BmpHeaderFields {9, 3, 1}, countingPalette(2), paddedRows(2, 3, 1))},
        {"pal4.bmp", bmpFile(BmpHeaderFields {5, 3, 4}, countingPalette(16), paddedRows(3, 3, 2))},
        {"pal8.bmp", bmpFile(BmpHeaderFields {5, 3, 8}, countingPalette(256), paddedRows(5, 3, 3))},
        {"rle8.bmp", bmpFile(BmpHeaderFields {4, 2, 8, bmpRle8}, countingPalette(256), rle8)},
        {"rgb565.bmp", bmpFile(rgb565, {}, paddedRows(6, 2, 4))},
        {"rgb24.bmp", bmpFile(BmpHeaderFields {5, 3, 24}, {}, paddedRows(15, 3, 5))},
        {"rgb24-top-down.bmp", bmpFile(topDown, {}, paddedRows(15, 3, 6))},
        {"rgb32.bmp", bmpFile(BmpHeaderFields {3, 2, 32}, {}, paddedRows(12, 2, 7))},
        {"rgba32-v5.bmp", bmpFile(alphaMasks, {}, paddedRows(12, 3, 8))},
    };
}

std::vector<Sample> tgaSamples()
{
    // The last field is the descriptor: 0x28 sets the top-left origin bit (0x20) and 8 alpha bits,
    // where "rgba.tga" gives only the 8 alpha bits and so stays bottom-up.
    TgaFields topDownRgba {tgaTrueColour, 32, 3, 2, 0x28};
    // Each row one raw packet of 3 texels.
    Bytes runLength;
    for (int row = 0; row < 2; ++row) {
        // Header byte 2 has the high bit clear, so it starts a raw packet of 2 + 1 = 3 texels,
        // followed by their 9 bytes.
        runLength.push_back(2);
        const Bytes texels = noiseBytes(9, 20 + static_cast<unsigned>(row));
        runLength.insert(runLength.end(), texels.begin(), texels.end());
    }
    // A colour map of 256 entries of 3 bytes; "mapped.tga" follows it with one index byte for each
    // of its 3 x 2 texels.
    const Bytes colourMap = noiseBytes(256 * 3, 21);
    return {
        {"grey.tga", tgaFile(TgaFields {3, 8, 4, 3}, noiseBytes(12, 22))},
        {"rgb.tga", tgaFile(TgaFields {tgaTrueColour, 24, 4, 3}, noiseBytes(36, 23))},
        {"rgba.tga", tgaFile(TgaFields {tgaTrueColour, 32, 3, 2, 8}, noiseBytes(24, 24))},
        {"rgba-top-down.tga", tgaFile(topDownRgba, noiseBytes(24, 25))},
        {"rle.tga", tgaFile(TgaFields {tgaTrueColour + tgaRunLength, 24, 3, 2}, runLength)},
        {"mapped.tga", tgaFile(tgaColourMappedFields(3, 2, 256, 24), join({colourMap, noiseBytes(6, 26)}))},
    };
}

// `count` samples below `limit`, each from two noise bytes.
std::vector<unsigned> samplesBelow(std::size_t count, unsigned limit, unsigned seed)
{
    // Two noise bytes per sample make a value from 0 to 65535, reduced modulo the limit: bytes 1
    // and 2 give 258, and 258 % 16 = 2.
    const Bytes noise = noiseBytes(count * 2, seed);
    std::vector<unsigned> samples;
    for (std::size_t i = 0; i < count; ++i) {
        samples.push_back((noise[2 * i] * 256u + noise[2 * i + 1]) % limit);
    }
    return samples;
}

Bytes png(int width, int height, int colorType, int bitDepth, int channels, unsigned seed, Bytes palette = {},
    Bytes transparency = {}, bool interlaced = false)
{
    PngOptions options;
    options.width = width;
    options.height = height;
    options.colorType = colorType;
    options.bitDepth = bitDepth;
    options.interlaced = interlaced;
    // Samples must be valid for the picture: for colour type 3 they index the palette (12 palette
    // bytes give 4 entries, indices 0 to 3), otherwise they fit the bit depth, 2 to the power
    // bitDepth.
    const unsigned limit = colorType == 3 ? static_cast<unsigned>(palette.size() / 3) : 1u << bitDepth;
    options.palette = std::move(palette);
    options.transparency = std::move(transparency);
    // One sample for each channel of each texel, e.g. 4 x 3 RGBA takes 48.
    return encodePng(samplesBelow(static_cast<std::size_t>(width) * height * channels, limit, seed), options);
}

std::vector<Sample> pngSamples()
{
    // Five RGB entries; "palette2.png" takes only the first four, which fit its 2-bit indices.
    const Bytes palette = noiseBytes(5 * 3, 30);
    return {
        {"grey.png", png(5, 3, 0, 8, 1, 31)},
        {"grey4.png", png(5, 3, 0, 4, 1, 32)},
        {"grey16.png", png(3, 2, 0, 16, 1, 33)},
        {"grey-alpha.png", png(4, 3, 4, 8, 2, 34)},
        {"palette.png", png(5, 3, 3, 8, 1, 35, palette)},
        {"palette-transparent.png", png(5, 3, 3, 8, 1, 36, palette, {0, 128, 255})},
        {"palette2.png", png(7, 2, 3, 2, 1, 37, Bytes(palette.begin(), palette.begin() + 12))},
        {"rgb.png", png(4, 3, 2, 8, 3, 38)},
        {"rgb16.png", png(3, 2, 2, 16, 3, 39)},
        {"rgba.png", png(4, 3, 6, 8, 4, 40)},
        {"rgba16.png", png(3, 3, 6, 16, 4, 41)},
        {"rgba-interlaced.png", png(9, 9, 6, 8, 4, 42, {}, {}, true)},
    };
}

Bytes jpeg(int width, int height, int components, bool progressive, unsigned seed)
{
    JpegOptions options;
    options.width = width;
    options.height = height;
    options.components = components;
    // Only baseline three-component pictures are chroma subsampled.
    options.subsampled = components == 3 && !progressive;
    options.progressive = progressive;
    return encodeJpeg(noiseBytes(static_cast<std::size_t>(width) * height * components, seed), options);
}

std::vector<Sample> jpegSamples()
{
    return {
        {"grey.jpg", jpeg(9, 7, 1, false, 50)},
        {"rgb.jpg", jpeg(17, 9, 3, false, 51)},
        {"rgb-progressive.jpeg", jpeg(9, 9, 3, true, 52)},
        {"cmyk.jpg", jpeg(8, 5, 4, false, 53)},
    };
}

// Caps of a cube map with all six faces.
constexpr std::uint32_t cubeCaps = ddsfile::caps2CubeMap | 0xFC00;

// Takes the fields by value and returns a copy with the level count set, so one base set of fields
// can serve several samples.
ddsfile::Fields withLevels(ddsfile::Fields fields, std::uint32_t levels)
{
    fields.mipmapCount = levels;
    return fields;
}

std::vector<Sample> ddsSamples()
{
    using namespace ddsfile;
    // Data sizes are texel bytes or block counts times block size: 3 x 2 RGBA is 24 bytes, and a
    // second level adds one 1 x 1 texel of 4; an 8 x 8 DXT1 top level is four 8-byte blocks, 32,
    // and each smaller level down to 1 x 1 is one block of 8.
    const Fields rgba = uncompressed(3, 2, ddsfile::rgb | alphaPixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    Fields rgbaCube = uncompressed(2, 2, ddsfile::rgb | alphaPixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    rgbaCube.caps2 = cubeCaps;
    Fields dxt1Cube = withLevels(compressed("DXT1", 8, 8), 2);
    dxt1Cube.caps2 = cubeCaps;
    // The volume's 2-texel rows of 3 bytes are padded from 6 to 8, and its 3 slices of 2 rows give
    // 2 * 3 rows of data.
    Fields volume = uncompressed(2, 2, ddsfile::rgb, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    volume.flags |= flagDepth;
    volume.depth = 3;
    volume.caps2 = caps2Volume;
    Fields array = dx10(28, 2, 2);
    array.arraySize = 3;
    Fields bc7Srgb = dx10(99, 8, 4);
    return {
        {"rgba.dds", file(rgba, noiseBytes(24, 60))},
        {"rgba-levels.dds", file(withLevels(rgba, 2), noiseBytes(24 + 4, 61))},
        {"bgr.dds", file(uncompressed(3, 2, ddsfile::rgb, 24, 0xFF0000, 0xFF00, 0xFF, 0), paddedRows(9, 2, 62))},
        {"luminance.dds", file(uncompressed(3, 2, luminance, 8, 0xFF, 0, 0, 0), paddedRows(3, 2, 63))},
        {"alpha.dds", file(uncompressed(3, 2, alphaOnly, 8, 0, 0, 0, 0xFF), paddedRows(3, 2, 64))},
        {"palette.dds", file(uncompressed(3, 2, paletteIndexed8, 8, 0, 0, 0, 0), noiseBytes(1024 + 8, 65))},
        {"dxt1.dds", file(withLevels(compressed("DXT1", 8, 8), 4), noiseBytes(32 + 8 + 8 + 8, 66))},
        {"dxt5.dds", file(compressed("DXT5", 6, 5), noiseBytes(64, 67))},
        {"bc4.dds", file(compressed("ATI1", 4, 4), noiseBytes(8, 68))},
        {"bc5.dds", file(compressed("ATI2", 4, 8), noiseBytes(32, 69))},
        {"bc6h.dds", file(dx10(95, 4, 4), noiseBytes(16, 70))},
        {"bc7.dds", file(withLevels(dx10(98, 8, 8), 2), noiseBytes(64 + 16, 71))},
        {"bc7-srgb.dds", file(bc7Srgb, noiseBytes(32, 72))},
        {"array.dds", file(array, noiseBytes(16 * 3, 73))},
        {"volume.dds", file(volume, paddedRows(6, 2 * 3, 74))},
        {"rgba-cube.dds", file(rgbaCube, noiseBytes(16 * 6, 75))},
        {"dxt1-cube.dds", file(dxt1Cube, noiseBytes((32 + 8) * 6, 76))},
    };
}

std::vector<Sample> ktx1Samples()
{
    using namespace ktxfile;
    // The level sizes 64, 16 and 4 bytes match 4-byte texels at 4 x 4, 2 x 2 and 1 x 1.
    Ktx1Fields levels;
    levels.levels = 3;
    Ktx1Fields bottomFirst;
    bottomFirst.width = 3;
    bottomFirst.height = 2;
    // Under the orientation key, T=u means rows run upward, so the first row stored is the bottom
    // one.
    bottomFirst.keyValues = {{"KTXorientation", "S=r,T=u"}};
    Ktx1Fields rgb;
    rgb.glFormat = rgb.glBaseInternalFormat = glRgb;
    rgb.glInternalFormat = 0x8051; // GL_RGB8
    rgb.width = 3;
    rgb.height = 2;
    Ktx1Fields cube;
    cube.width = cube.height = 2;
    cube.faces = 6;
    Ktx1Fields array;
    array.width = array.height = 2;
    array.arrayElements = 2;
    // Two levels of 64 and 16 bytes, the block data of 8 x 8 and then 4 x 4.
    Ktx1Fields dxt5 = ktxfile::ktx1Compressed(0x83F3, 8, 8);
    dxt5.levels = 2;
    return {
        {"rgba.ktx", ktx1File(Ktx1Fields {}, {noiseBytes(64, 80)})},
        {"rgba-levels.ktx", ktx1File(levels, {noiseBytes(64, 81), noiseBytes(16, 82), noiseBytes(4, 83)})},
        {"rgba-bottom-first.ktx", ktx1File(bottomFirst, {noiseBytes(24, 84)})},
        // Rows of 9 bytes padded to 12.
        {"rgb.ktx", ktx1File(rgb, {noiseBytes(24, 85)})},
        {"dxt5.ktx", ktx1File(dxt5, {noiseBytes(64, 86), noiseBytes(16, 87)})},
        {"etc1.ktx", ktx1File(ktxfile::ktx1Compressed(0x8D64, 8, 4), {noiseBytes(16, 88)})},
        {"etc2-rgb.ktx", ktx1File(ktxfile::ktx1Compressed(0x9274, 4, 4), {noiseBytes(8, 89)})},
        {"rgba-cube.ktx", ktx1File(cube, {noiseBytes(16 * 6, 90)})},
        {"rgba-array.ktx", ktx1File(array, {noiseBytes(16 * 2, 91)})},
    };
}

// Sets the format, size and supercompression scheme, none unless one is given, and leaves the
// other fields at their defaults.
ktxfile::Ktx2Fields ktx2Fields(std::uint32_t vkFormat, std::uint32_t width, std::uint32_t height,
    std::uint32_t scheme = ktxfile::none)
{
    ktxfile::Ktx2Fields fields;
    fields.vkFormat = vkFormat;
    fields.width = width;
    fields.height = height;
    fields.scheme = scheme;
    return fields;
}

// An ASTC block of one colour (LDR void extent); 16-bit channels, only their high bytes count.
Bytes astcSolidBlocks(int count)
{
    Bytes blocks;
    for (int i = 0; i < count; ++i) {
        // Bytes 8 to 15 hold four little-endian 16-bit channels, so only the odd bytes vary: block
        // i has high bytes 40i, 200 - 30i, 90 + i and 255, e.g. 120, 110, 93 and 255 for i = 3.
        const Bytes block = {0xFC, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, static_cast<unsigned char>(40 * i), 0,
            static_cast<unsigned char>(200 - 30 * i), 0, static_cast<unsigned char>(90 + i), 0, 0xFF};
        blocks.insert(blocks.end(), block.begin(), block.end());
    }
    return blocks;
}

etc1sfile::Codebooks codebooks()
{
    etc1sfile::Codebooks books;
    // Four endpoints and three selector entries; etc1sPicture picks among them modulo 4 and 3.
    books.endpoints = {{31, 0, 5, 0}, {3, 20, 9, 4}, {16, 16, 16, 7}, {0, 31, 31, 2}};
    books.selectors = {{0x00, 0x55, 0xAA, 0xFF}, {0xE4, 0x1B, 0xE4, 0x1B}, {0x27, 0x72, 0x8D, 0xD8}};
    return books;
}

// The picture of blocksX x blocksY ETC1S blocks, each block its own endpoint and selector.
etc1sfile::Picture etc1sPicture(int blocksX, int blocksY, bool alpha, int seed)
{
    const etc1sfile::Codebooks books = codebooks();
    std::vector<int> endpoints;
    std::vector<int> selectors;
    for (int i = 0; i < blocksX * blocksY; ++i) {
        // For a 2 x 1 picture with seed 1 the endpoints are 1 and 0 and the selectors 1 and 2; the
        // alpha slice then uses endpoints 0 and 1 with the same selectors.
        endpoints.push_back((i * 3 + seed) % 4);
        selectors.push_back((i + seed) % 3);
    }
    const Bytes colour = etc1sfile::slice(books, blocksX, blocksY, endpoints, selectors);
    // Reversing the endpoints makes the alpha slice differ from the colour one.
    std::reverse(endpoints.begin(), endpoints.end());
    return {colour, alpha ? etc1sfile::slice(books, blocksX, blocksY, endpoints, selectors) : Bytes {}};
}

Bytes ktx2Etc1s(std::uint32_t width, std::uint32_t height, const std::vector<std::vector<etc1sfile::Picture>>& levels)
{
    const etc1sfile::Codebooks books = codebooks();
    ktxfile::Ktx2Fields fields = ktx2Fields(0, width, height, ktxfile::basisLz);
    fields.levels = static_cast<std::uint32_t>(levels.size());
    fields.colorModel = 163;
    // Whether the file has alpha follows the first picture of the first level, so levels must not
    // be empty and every picture should match it.
    fields.sampleChannels = levels[0][0].alpha.empty() ? std::vector<std::uint8_t> {0}
                                                        : std::vector<std::uint8_t> {0, 15};
    // The global data carries the shared codebooks and the description of every level's pictures,
    // and each level's data then comes from its own pictures.
    fields.globalData = etc1sfile::basisLzGlobalData(etc1sfile::globalParts(books),
        static_cast<int>(books.endpoints.size()), static_cast<int>(books.selectors.size()), levels);
    std::vector<Bytes> levelData;
    for (const auto& level : levels) {
        levelData.push_back(etc1sfile::basisLzLevelData(level));
    }
    return ktxfile::ktx2File(fields, levelData);
}

std::vector<Sample> ktx2Samples()
{
    using namespace ktxfile;
    // Three levels of 64, 16 and 4 bytes, 4-byte texels halving from 4 x 4.
    Ktx2Fields levels = ktx2Fields(37, 4, 4, zstd);
    levels.levels = 3;
    Ktx2Fields bottomFirst = ktx2Fields(37, 3, 2);
    bottomFirst.keyValues = {{"KTXorientation", "ru"}};
    Ktx2Fields bc7 = ktx2Fields(145, 8, 8);
    bc7.levels = 2;
    Ktx2Fields bc1Cube = ktx2Fields(131, 4, 4, zstd);
    bc1Cube.faces = 6;
    Ktx2Fields array = ktx2Fields(37, 2, 2);
    array.layers = 3;
    Ktx2Fields uastc = ktx2Fields(0, 8, 8, zstd);
    uastc.colorModel = 166;
    return {
        {"rgba.ktx2", ktx2File(ktx2Fields(37, 3, 2), {noiseBytes(24, 100)})},
        {"rgba-srgb.ktx2", ktx2File(ktx2Fields(43, 3, 2), {noiseBytes(24, 101)})},
        {"rgb.ktx2", ktx2File(ktx2Fields(23, 3, 2, zlib), {noiseBytes(18, 102)})},
        {"r8.ktx2", ktx2File(ktx2Fields(9, 3, 2), {noiseBytes(6, 103)})},
        {"rgba-levels-zstd.ktx2", ktx2File(levels, {noiseBytes(64, 104), noiseBytes(16, 105), noiseBytes(4, 106)})},
        {"rgba-bottom-first.ktx2", ktx2File(bottomFirst, {noiseBytes(24, 107)})},
        {"bc7.ktx2", ktx2File(bc7, {noiseBytes(64, 108), noiseBytes(16, 109)})},
        {"astc-6x6-srgb.ktx2", ktx2File(ktx2Fields(166, 12, 12), {astcSolidBlocks(4)})},
        {"bc1-cube-zstd.ktx2", ktx2File(bc1Cube, {noiseBytes(8 * 6, 110)})},
        {"rgba-array.ktx2", ktx2File(array, {noiseBytes(16 * 3, 111)})},
        {"uastc-zstd.ktx2", ktx2File(uastc, {noiseBytes(16 * 4, 112)})},
        {"etc1s.ktx2", ktx2Etc1s(8, 4, {{etc1sPicture(2, 1, false, 1)}, {etc1sPicture(1, 1, false, 2)}})},
        {"etc1s-alpha.ktx2", ktx2Etc1s(4, 4, {{etc1sPicture(1, 1, true, 3)}})},
    };
}

std::vector<Sample> basisSamples()
{
    etc1sfile::BasisFields etc1s;
    etc1s.width = 8;
    etc1s.height = 8;
    etc1sfile::BasisFields alpha = etc1s;
    alpha.flags = 1 | 4;
    etc1sfile::BasisFields flipped = etc1s;
    flipped.flags = 1 | 2;
    etc1sfile::BasisFields cube;
    // The cube takes six pictures, one image per face, each of a single block.
    cube.type = 2;
    cube.images = 6;
    std::vector<std::vector<etc1sfile::Picture>> faces;
    for (int face = 0; face < 6; ++face) {
        faces.push_back({etc1sPicture(1, 1, false, face)});
    }
    etc1sfile::BasisFields uastc = etc1s;
    uastc.format = 1;
    uastc.flags = 0;
    const etc1sfile::Codebooks books = codebooks();
    return {
        {"etc1s.basis",
            etc1sfile::basisFile(etc1s, books, {{etc1sPicture(2, 2, false, 4), etc1sPicture(1, 1, false, 5)}})},
        {"etc1s-alpha.basis", etc1sfile::basisFile(alpha, books, {{etc1sPicture(2, 2, true, 6)}})},
        {"etc1s-flipped.basis", etc1sfile::basisFile(flipped, books, {{etc1sPicture(2, 2, false, 7)}})},
        {"etc1s-cube.basis", etc1sfile::basisFile(cube, books, faces)},
        {"uastc.basis", etc1sfile::basisFile(uastc, books, {{{noiseBytes(16 * 4, 120), {}}}})},
    };
}

// Generated files that every entry point reads.
std::vector<Sample> readableSamples()
{
    std::vector<Sample> all;
    for (auto&& group : {bmpSamples(), tgaSamples(), pngSamples(), jpegSamples(), ddsSamples(), ktx1Samples(),
             ktx2Samples(), basisSamples()}) {
        all.insert(all.end(), group.begin(), group.end());
    }
    return all;
}

struct RefusedSample {
    Sample sample;
    // Refused for what its headers say or for where they end; the others' fault lies past them.
    bool headerFault;
};

std::vector<RefusedSample> refusedSamples()
{
    // A valid 4 x 4 24-bit bitmap that "pixels-cut.bmp" shortens by 20 bytes of texels, leaving
    // its headers whole.
    const Bytes bmp = bmpFile(BmpHeaderFields {4, 4, 24}, {}, paddedRows(12, 4, 130));
    BmpHeaderFields planes {4, 4, 24};
    planes.planes = 3;
    BmpHeaderFields v5 {4, 4, 24};
    v5.infoHeaderSize = bmpV5HeaderSize;
    const Bytes rgbPng = png(4, 3, 2, 8, 3, 131);
    Bytes badSignature = rgbPng;
    // The second byte of the PNG signature is changed, so the file is refused before any chunk is
    // read.
    badSignature[1] = 'Q';
    // An 8x8 RGB picture whose image data no longer starts a zlib stream nor matches its CRC.
    Bytes damagedData = png(8, 8, 2, 8, 3, 132);
    const Bytes idat = {'I', 'D', 'A', 'T'};
    // Index 4 from the start of the chunk type is the first byte of the chunk's data.
    std::search(damagedData.begin(), damagedData.end(), idat.begin(), idat.end())[4] = 0xFF;
    const Bytes jpg = jpeg(8, 8, 3, false, 133);
    const Bytes dds = ddsfile::file(ddsfile::compressed("DXT1", 8, 8), noiseBytes(32, 134));
    const Bytes ktx1 = ktxfile::ktx1File(ktxfile::Ktx1Fields {}, {noiseBytes(64, 135)});
    const Bytes ktx2 = ktxfile::ktx2File(ktx2Fields(37, 4, 4), {noiseBytes(64, 136)});
    etc1sfile::BasisFields basisFields;
    const Bytes basis = etc1sfile::basisFile(basisFields, codebooks(), {{etc1sPicture(1, 1, false, 0)}});
    etc1sfile::BasisFields basisVolume;
    basisVolume.type = 4;
    return {
        {{"empty.png", {}}, true},
        {{"noise.xyz", noiseBytes(64, 137)}, true},
        {{"zero-header.bmp", join({{'B', 'M'}, Bytes(20)})}, true},
        {{"v5-cut.bmp", firstBytes(bmpFile(v5, {}, paddedRows(12, 4, 138)), bmpFileHeaderSize + 40)}, true},
        {{"three-planes.bmp", bmpFile(planes, {}, paddedRows(12, 4, 139))}, true},
        {{"pixels-cut.bmp", firstBytes(bmp, bmp.size() - 20)}, false},
        {{"cut.tga", firstBytes(tgaFile(TgaFields {}, {1, 2, 3}), 10)}, true},
        {{"bad-signature.png", badSignature}, true},
        {{"ihdr-cut.png", firstBytes(rgbPng, 20)}, true},
        {{"damaged-data.png", damagedData}, false},
        {{"marker-cut.jpg", firstBytes(jpg, 3)}, true},
        {{"header-cut.dds", firstBytes(dds, 100)}, true},
        {{"unknown-dxgi.dds", ddsfile::file(ddsfile::dx10(0xFFFF, 4, 4), noiseBytes(64, 140))}, true},
        {{"header-cut.ktx", firstBytes(ktx1, 40)}, true},
        {{"level-cut.ktx", firstBytes(ktx1, ktx1.size() - 8)}, false},
        {{"header-cut.ktx2", firstBytes(ktx2, 40)}, true},
        {{"level-cut.ktx2", firstBytes(ktx2, ktx2.size() - 8)}, false},
        {{"header-cut.basis", firstBytes(basis, 40)}, true},
        {{"volume.basis", etc1sfile::basisFile(basisVolume, codebooks(), {{etc1sPicture(1, 1, false, 0)}})}, true},
        {{"slice-cut.basis", firstBytes(basis, basis.size() - 1)}, false},
    };
}

// Set by the build; corpusFiles reports it when a suite folder is not there.
const std::string corpus = GLINTVALE_CORPUS_DIR;

// Corpus files refused for what their headers say: the PNG signature or IHDR chunk, a
// bitmap's info header.
const std::set<std::string> corpusHeaderFaults = {"xc1n0g08.png", "xc9n2c08.png", "xcrn0g04.png", "xd0n2c08.png",
    "xd3n2c08.png", "xd9n2c08.png", "xhdn0g08.png", "xlfn0g04.png", "xs1n0g01.png", "xs2n0g01.png", "xs4n0g01.png",
    "xs7n0g01.png", "badbitcount.bmp", "badheadersize.bmp", "badplanes.bmp", "badwidth.bmp", "reallybig.bmp",
    "rgb24jpeg.bmp", "rgb24png.bmp"};

// Every image file of the suites, by path; the transcoder's and the suites' reference pictures
// are left out. Empty, with a message, without the corpus.
std::vector<std::string> corpusFiles()
{
    const std::set<std::string> extensions = {".bmp", ".png", ".ktx2", ".basis"};
    std::vector<std::string> paths;
    // A missing suite only prints a message, so the tests still run on the generated files alone.
    for (const char* suite : {"bmpsuite", "pngsuite", "basis"}) {
        const std::filesystem::path folder = std::filesystem::path(corpus) / suite;
        if (!std::filesystem::is_directory(folder)) {
            std::cout << "no " << suite << " at " << folder.string() << ": its files are skipped\n";
            continue;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            const std::string path = entry.path().string();
            const bool reference
                = path.find("/reference/") != std::string::npos || path.find("/html/") != std::string::npos;
            // Only regular files with one of the four extensions count; folder entries and files
            // under a reference or html folder are skipped.
            if (entry.is_regular_file() && !reference && extensions.count(entry.path().extension().string()) != 0) {
                paths.push_back(path);
            }
        }
    }
    // Sorted, since directory iteration has no set order, so runs visit files alike.
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string describe(const ImageInfo& info)
{
    // Every field goes into one string, so a mismatch between two infos shows all of them in a
    // single failure.
    std::ostringstream text;
    text << info.width << "x" << info.height << "x" << info.depth << ", " << info.levels << " levels, " << info.faces
         << " faces, " << info.layers << " layers, " << (info.compressed ? "compressed " : "plain ") << info.format
         << ", " << info.components << " components, block format 0x" << std::hex << info.blockFormat << ", \""
         << info.fileFormat << "\"";
    return text.str();
}

std::string describe(const Image::Shape& shape)
{
    std::ostringstream text;
    // Channels are printed through int so they appear as a number even when stored in a character
    // type.
    text << shape.width << "x" << shape.height << "x" << shape.depth << ", " << shape.levels << " levels, "
         << shape.faces << " faces, " << shape.layers << " layers, channels " << static_cast<int>(shape.channels)
         << (shape.srgb ? " sRGB" : "") << ", block format 0x" << std::hex << shape.blockFormat;
    return text.str();
}

struct InfoOutcome {
    bool read;
    ImageInfo info;
    std::string reason;
};

// The reason is read right after the call, before a later load can replace it.
InfoOutcome infoOfFile(const std::string& path)
{
    InfoOutcome outcome {};
    outcome.read = readImageInfo(path.c_str(), outcome.info);
    outcome.reason = lastLoadFailure();
    return outcome;
}

InfoOutcome infoOfMemory(const Bytes& bytes, const std::string& name)
{
    InfoOutcome outcome {};
    // The file's path is passed as the name, so the outcome can be compared field by field, reason
    // included, with infoOfFile's.
    outcome.read = readImageInfoFromMemory(bytes.data(), bytes.size(), name.c_str(), outcome.info);
    outcome.reason = lastLoadFailure();
    return outcome;
}

// loadTexture prints its own message of a refusal on standard error; the reason is what counts.
std::unique_ptr<Texture> quietTexture(const std::string& path, int channels, std::string& reason)
{
    testing::internal::CaptureStderr();
    std::unique_ptr<Texture> texture(loadTexture(path.c_str(), channels));
    reason = lastLoadFailure();
    // Ends the capture; what was printed is discarded.
    testing::internal::GetCapturedStderr();
    return texture;
}

// The expected texel of a texture of `channels` components made from an RGBA texel.
Bytes requestedTexel(const std::uint8_t* rgba, int channels)
{
    // The weights add up to 256, so the shift divides by 256: white stays 255 and pure red (255,
    // 0, 0) gives 77 * 255 >> 8 = 76.
    const auto grey = static_cast<unsigned char>((77 * rgba[0] + 150 * rgba[1] + 29 * rgba[2]) >> 8);
    switch (channels) {
    case 1: return {grey};
    case 2: return {grey, rgba[3]};
    case 3: return {rgba[0], rgba[1], rgba[2]};
    default: return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
}

int requestedFormat(int channels)
{
    // channels must be 1 to 4; channels - 1 indexes the formats in that order.
    const int formats[] = {GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA};
    return formats[channels - 1];
}

class ImageModel : public testing::Test {
protected:
    struct File {
        std::string path;
        Bytes bytes;
        bool generated;
    };

    // The generated files that are read, written into the scratch folder, then every corpus
    // file, read or refused.
    std::vector<File> generatedAndCorpusFiles()
    {
        std::vector<File> files;
        for (Sample& sample : readableSamples()) {
            // Generated files go into the scratch folder under their bare names, the corpus files
            // are read where they lie, and both keep their bytes for the memory entry points.
            EXPECT_TRUE(writeFile(sample.name, sample.bytes)) << sample.name;
            files.push_back({sample.name, std::move(sample.bytes), true});
        }
        for (const std::string& path : corpusFiles()) {
            files.push_back({path, readFile(path), false});
        }
        return files;
    }

    ScratchDirectory scratch {false};
};

} // namespace

// With each format's own header reader the info must still be what the whole decode gives,
// every field: the tool prints it in place of the texture's.
TEST_F(ImageModel, HeadersGiveTheInfoOfTheWholeDecode)
{
    // Generated files must load; corpus files may be refused, and those are skipped here.
    for (const File& file : generatedAndCorpusFiles()) {
        SCOPED_TRACE(file.path);
        const std::unique_ptr<Image> image = loadImage(file.path.c_str());
        if (!image) {
            EXPECT_FALSE(file.generated) << lastLoadFailure();
            continue;
        }
        const InfoOutcome headers = infoOfFile(file.path);
        ASSERT_TRUE(headers.read) << headers.reason;
        // Comparing the full descriptions checks every field of the header info against the
        // decoded image's info.
        EXPECT_EQ(describe(headers.info), describe(image->info()));
    }
}

// Every image of every layer, face and level, the info and the reasons of refusals alike.
TEST_F(ImageModel, MemoryGivesWhatTheFileGives)
{
    std::vector<File> files = generatedAndCorpusFiles();
    // The refused samples join the list, so refusal reasons are compared between file and memory
    // as well.
    for (RefusedSample& refused : refusedSamples()) {
        ASSERT_TRUE(writeFile(refused.sample.name, refused.sample.bytes));
        files.push_back({refused.sample.name, std::move(refused.sample.bytes), true});
    }
    for (const File& file : files) {
        SCOPED_TRACE(file.path);
        const std::unique_ptr<Image> fromFile = loadImage(file.path.c_str());
        const std::string fileReason = lastLoadFailure();
        const std::unique_ptr<Image> fromMemory
            = loadImageFromMemory(file.bytes.data(), file.bytes.size(), file.path.c_str());
        // Loading from memory must set the same reason as loading the file, empty or not.
        EXPECT_EQ(lastLoadFailure(), fileReason);
        const InfoOutcome fileInfo = infoOfFile(file.path);
        const InfoOutcome memoryInfo = infoOfMemory(file.bytes, file.path);
        EXPECT_EQ(memoryInfo.read, fileInfo.read);
        EXPECT_EQ(memoryInfo.reason, fileInfo.reason);
        EXPECT_EQ(describe(memoryInfo.info), describe(fileInfo.info));
        ASSERT_EQ(fromMemory != nullptr, fromFile != nullptr);
        if (!fromFile) {
            continue;
        }
        EXPECT_EQ(describe(fromMemory->info()), describe(fromFile->info()));
        // The loops below depend on the shape, so a mismatch stops this file's checks.
        ASSERT_EQ(describe(fromMemory->shape()), describe(fromFile->shape()));
        EXPECT_EQ(fromMemory->rowZeroIsTop(), fromFile->rowZeroIsTop());
        const Image::Shape& shape = fromFile->shape();
        for (int layer = 0; layer < shape.layers; ++layer) {
            for (int face = 0; face < shape.faces; ++face) {
                for (int level = 0; level < shape.levels; ++level) {
                    SCOPED_TRACE(testing::Message() << "layer " << layer << ", face " << face << ", level " << level);
                    // levelBytes gives the size of one image at this level, used to compare the
                    // two images byte for byte.
                    const std::size_t size = fromFile->levelBytes(level);
                    const unsigned char* expected = fromFile->data(level, layer, face);
                    const unsigned char* got = fromMemory->data(level, layer, face);
                    ASSERT_NE(expected, nullptr);
                    ASSERT_NE(got, nullptr);
                    EXPECT_EQ(Bytes(got, got + size), Bytes(expected, expected + size));
                }
            }
        }
    }
}

// loadTexture with 1 to 4 channels: the top level of the first picture as the RGBA view shows
// it, as luminance, luminance and alpha, RGB or RGBA, in the texture's own row order.
TEST_F(ImageModel, RequestedChannelsAreTheRgbaViewConverted)
{
    for (const File& file : generatedAndCorpusFiles()) {
        SCOPED_TRACE(file.path);
        const std::unique_ptr<Image> image = loadImage(file.path.c_str());
        if (!image) {
            EXPECT_FALSE(file.generated) << lastLoadFailure();
            continue;
        }
        // rgba8(0) is the top level of the first picture as RGBA rows from the top, 4 bytes a
        // texel; an empty result means the view could not be made.
        const std::vector<std::uint8_t> rgba = image->rgba8(0);
        ASSERT_FALSE(rgba.empty()) << lastLoadFailure();
        const int width = image->info().width;
        const int height = image->info().height;
        for (int channels = 1; channels <= 4; ++channels) {
            SCOPED_TRACE(testing::Message() << channels << " channels");
            std::string reason;
            const std::unique_ptr<Texture> texture = quietTexture(file.path, channels, reason);
            ASSERT_NE(texture, nullptr) << reason;
            ASSERT_EQ(texture->width, width);
            ASSERT_EQ(texture->height, height);
            EXPECT_EQ(texture->components, channels);
            EXPECT_EQ(texture->format, requestedFormat(channels));
            EXPECT_FALSE(texture->compressed);
            Bytes expected;
            for (int row = 0; row < height; ++row) {
                // The expected rows follow the texture's own order: when row zero is not the top,
                // texture row 0 is RGBA row height - 1 (row 2 of 3).
                const int fromTop = texture->rowZeroIsTop ? row : height - 1 - row;
                for (int x = 0; x < width; ++x) {
                    // Byte offset of the texel in the RGBA view: the row from the top times the
                    // width, plus x, times 4.
                    const std::size_t at = (static_cast<std::size_t>(fromTop) * width + x) * 4;
                    const Bytes texel = requestedTexel(rgba.data() + at, channels);
                    expected.insert(expected.end(), texel.begin(), texel.end());
                }
            }
            EXPECT_EQ(pixelsOf(*texture), expected);
        }
    }
}

// A file loadImage refuses, loadTexture refuses for the same reason; where the headers are at
// fault, readImageInfo refuses it too, as the tool's info must. Files whose fault lies past
// their headers may have their info read.
TEST_F(ImageModel, RefusalsAreTheTexturesAndHeaderFaultsRefuseTheInfo)
{
    struct Refused {
        std::string path;
        bool generated;
        bool headerFault;
    };
    std::vector<Refused> files;
    for (const RefusedSample& refused : refusedSamples()) {
        ASSERT_TRUE(writeFile(refused.sample.name, refused.sample.bytes));
        files.push_back({refused.sample.name, true, refused.headerFault});
    }
    for (const std::string& path : corpusFiles()) {
        // A corpus file is treated as a header fault when its file name is in the list.
        files.push_back({path, false, corpusHeaderFaults.count(std::filesystem::path(path).filename().string()) != 0});
    }
    for (const Refused& file : files) {
        SCOPED_TRACE(file.path);
        const std::unique_ptr<Image> image = loadImage(file.path.c_str());
        const std::string reason = lastLoadFailure();
        // Corpus files that load are allowed, but not those listed as header faults; generated
        // refused samples must never load.
        if (image) {
            EXPECT_FALSE(file.generated) << "a file made to be refused loads";
            EXPECT_FALSE(file.headerFault) << "a corpus file refused for its headers loads";
            continue;
        }
        // Each refusal must carry a reason, and loadTexture, here with 0 channels, must refuse
        // with that same reason.
        EXPECT_NE(reason, "");
        std::string textureReason;
        EXPECT_EQ(quietTexture(file.path, 0, textureReason), nullptr);
        EXPECT_EQ(textureReason, reason);
        // Only header faults must refuse the info, with the same reason; other refused files may
        // still have their info read.
        if (file.headerFault) {
            const InfoOutcome headers = infoOfFile(file.path);
            EXPECT_FALSE(headers.read) << describe(headers.info);
            EXPECT_EQ(headers.reason, reason);
        }
    }
}
