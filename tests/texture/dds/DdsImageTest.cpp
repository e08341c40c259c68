// DDS files as the picture model: every layer, face, slice and level of arrays, cube maps,
// volumes and mipmap chains found where the file stores them, the first cube map of a file,
// the headers alone, and the whole files that are refused at their headers.
#include "DdsFile.h"
#include "LoaderTestBytes.h"
#include "ScratchDirectory.h"
#include "TestBytes.h"

#include "DdsLoader.h"
#include "Image.h"
#include "ImageFormats.h"
#include "LoadFailure.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using namespace glintvale;
using namespace imagefiles;

namespace {

// All six face bits along with the cube flag. The five-face case below uses 0x7C00 instead, one
// bit fewer, and is refused as holding 5 of the 6 faces.
constexpr std::uint32_t caps2AllFaces = ddsfile::caps2CubeMap | 0xFC00;

// Each slice of a file holds its own value, so a slice read from the wrong place shows.
int sliceValue(int layer, int face, int level, int slice)
{
    // For example, layer 1, face 2, level 1, slice 0 gives 1 + 60 + 18 + 4 + 0 = 83. Pixel texels
    // then count up from that value, and blocks are bytes counting from it.
    return 1 + layer * 60 + face * 9 + level * 4 + slice;
}

// How a file stores the texels of a slice filled with one value, and what the model holds of
// them: pixels of their own bytes (value, value + 1, ...), or blocks counting up from the value.
struct Texels {
    // Bytes per 4x4 block for block-compressed texels. When it is nonzero, addSlice copies the
    // blocks as they are and never calls stored or held, so both are null for block formats.
    int blockBytes; // of each 4x4 block; 0 for pixels
    Bytes (*stored)(int value);
    Bytes (*held)(int value);
};

Bytes values(int value, int count)
{
    Bytes bytes;
    for (int i = 0; i < count; ++i) {
        bytes.push_back(static_cast<unsigned char>(value + i));
    }
    return bytes;
}

const Texels rgba8 {0, [](int v) { return values(v, 4); }, [](int v) { return values(v, 4); }};
// The file stores B, G, R, A at v through v + 3, and the model holds them as R, G, B, A: v + 2, v
// + 1, v, v + 3.
const Texels bgra8 {0, [](int v) { return values(v, 4); },
    [](int v) { return Bytes {static_cast<unsigned char>(v + 2), static_cast<unsigned char>(v + 1),
                    static_cast<unsigned char>(v), static_cast<unsigned char>(v + 3)}; }};
// Same red and blue swap as bgra8, for three-byte pixels with no alpha.
const Texels bgr8 {0, [](int v) { return values(v, 3); },
    [](int v) { return Bytes {static_cast<unsigned char>(v + 2), static_cast<unsigned char>(v + 1),
                    static_cast<unsigned char>(v)}; }};
const Texels oneByte {0, [](int v) { return values(v, 1); }, [](int v) { return values(v, 1); }};
const Texels blocks8 {8, nullptr, nullptr};
const Texels blocks16 {16, nullptr, nullptr};

struct Whole {
    const char* name;
    ddsfile::Fields fields;
    int depth, levels, faces, layers;
    Texels texels;
    int rowAlignment; // stored rows padded to a multiple of this; 1 for tight rows
    int topPitch; // bytes per row of the top level where the header states them; 0 otherwise
    const char* format;
    int components;
    const char* fileFormat;
};

int sideAt(int side, int level)
{
    // Each level halves the side, but never below 1. For example, side 5 at level 2 is 1, and side
    // 3 at level 1 is 1.
    return std::max(side >> level, 1);
}

// One slice of level `level`, as the file stores it and as the picture holds it.
void addSlice(const Whole& test, int value, int level, Bytes& stored, Bytes& held)
{
    // Appends the slice's file bytes, row padding included, to stored, and its texels to held. The
    // caller passes a fresh held for each slice, which the block branch relies on when it assigns
    // rather than appends.
    const int width = sideAt(static_cast<int>(test.fields.width), level);
    const int height = sideAt(static_cast<int>(test.fields.height), level);
    if (test.texels.blockBytes != 0) {
        // Block count is rounded up per side. An 8x8 BC1 level is 2 * 2 * 8 = 32 bytes; 4x4 and
        // 2x2 are one 8-byte block each. The model holds the blocks exactly as stored.
        const Bytes blocks = counting(static_cast<std::size_t>((width + 3) / 4 * ((height + 3) / 4) * test.texels.blockBytes),
            1, value);
        stored.insert(stored.end(), blocks.begin(), blocks.end());
        held = blocks;
        return;
    }
    const Bytes pixel = test.texels.stored(value);
    const Bytes texel = test.texels.held(value);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * pixel.size();
    // The header pitch governs only the top level; lower levels use the tight row size rounded up
    // to rowAlignment. For example, a 3x2 BGR level with rowAlignment 4 has 9-byte rows stored in
    // 12 bytes. The pitched 3x3 cube has a top stride of 12, while its 1x1 level 1 uses 3.
    const std::size_t stride = level == 0 && test.topPitch != 0 ? static_cast<std::size_t>(test.topPitch)
                                                                : (rowBytes + test.rowAlignment - 1) / test.rowAlignment * test.rowAlignment;
    for (int y = 0; y < height; ++y) {
        const std::size_t rowStart = stored.size();
        for (int x = 0; x < width; ++x) {
            stored.insert(stored.end(), pixel.begin(), pixel.end());
            held.insert(held.end(), texel.begin(), texel.end());
        }
        // Padding is filled with 0xEE and never copied to held, so a model that reads padding as
        // texels, or skips the wrong amount, shows a mismatch.
        stored.resize(rowStart + stride, 0xEE);
    }
}

void expectSameInfo(const ImageInfo& read, const ImageInfo& decoded)
{
    EXPECT_EQ(read.width, decoded.width);
    EXPECT_EQ(read.height, decoded.height);
    EXPECT_EQ(read.depth, decoded.depth);
    EXPECT_EQ(read.levels, decoded.levels);
    EXPECT_EQ(read.faces, decoded.faces);
    EXPECT_EQ(read.layers, decoded.layers);
    EXPECT_EQ(read.compressed, decoded.compressed);
    EXPECT_EQ(read.format, decoded.format);
    EXPECT_EQ(read.components, decoded.components);
    EXPECT_EQ(read.blockFormat, decoded.blockFormat);
    EXPECT_EQ(read.fileFormat, decoded.fileFormat);
}

Bytes imageBytes(const Image& image, int level, int layer, int face, std::size_t from, std::size_t count)
{
    // data(level, layer, face) points at that part of the model; from is a byte offset past it.
    const unsigned char* start = image.data(level, layer, face) + from;
    return Bytes(start, start + count);
}

std::unique_ptr<Image> fromMemory(const Bytes& file, ImagePart part = ImagePart::wholeFile)
{
    return loadImagePartFromMemory(file.data(), file.size(), "picture.dds", part);
}

} // namespace

// The whole file: every layer, face, slice and level, each where the file's layout puts it,
// named as the model names its texels; the headers alone say the same; a file read by name
// gives what its bytes in memory give; the first cube map is the first layer's six faces.
TEST(DdsImage, WholeFileHoldsEveryLayerFaceSliceAndLevel)
{
    // The expected file-format strings in the table name these DX10 codes; for example, 28 is
    // checked against "DX10 R8G8B8A8_UNORM".
    ddsfile::Fields array = ddsfile::dx10(28, 4, 2);
    array.arraySize = 3;
    array.mipmapCount = 2;
    ddsfile::Fields blockArray = ddsfile::dx10(71, 8, 8);
    blockArray.arraySize = 2;
    blockArray.mipmapCount = 3;
    ddsfile::Fields cubeArray = ddsfile::dx10(87, 4, 4);
    cubeArray.miscFlags = ddsfile::miscTextureCube;
    cubeArray.arraySize = 2;
    cubeArray.mipmapCount = 2;
    ddsfile::Fields bc7Cube = ddsfile::dx10(98, 8, 8);
    bc7Cube.miscFlags = ddsfile::miscTextureCube;
    bc7Cube.mipmapCount = 3;
    ddsfile::Fields dxt5Cube = ddsfile::compressed("DXT5", 8, 8);
    dxt5Cube.caps2 = caps2AllFaces;
    dxt5Cube.mipmapCount = 2;
    ddsfile::Fields pitchedCube = ddsfile::uncompressed(3, 3, ddsfile::rgb, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    pitchedCube.caps2 = caps2AllFaces;
    pitchedCube.flags |= ddsfile::flagPitch;
    pitchedCube.pitchOrLinearSize = 12;
    pitchedCube.mipmapCount = 2;
    ddsfile::Fields paddedVolume = ddsfile::uncompressed(3, 2, ddsfile::rgb, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    paddedVolume.flags |= ddsfile::flagDepth;
    paddedVolume.caps2 = ddsfile::caps2Volume;
    paddedVolume.depth = 4;
    paddedVolume.mipmapCount = 3;
    ddsfile::Fields dxt1Volume = ddsfile::compressed("DXT1", 8, 8);
    dxt1Volume.flags |= ddsfile::flagDepth;
    dxt1Volume.depth = 4;
    dxt1Volume.mipmapCount = 4;
    ddsfile::Fields alphaVolume = ddsfile::dx10(65, 4, 4);
    alphaVolume.resourceDimension = ddsfile::texture3d;
    alphaVolume.depth = 2;
    alphaVolume.mipmapCount = 3;
    ddsfile::Fields deepVolume = ddsfile::dx10(80, 4, 4);
    deepVolume.resourceDimension = ddsfile::texture3d;
    deepVolume.depth = 8;
    deepVolume.mipmapCount = 6;
    ddsfile::Fields chain = ddsfile::dx10(87, 5, 3);
    chain.mipmapCount = 3;
    ddsfile::Fields luminanceChain = ddsfile::uncompressed(3, 3, ddsfile::luminance, 8, 0xFF, 0, 0, 0);
    luminanceChain.mipmapCount = 2;

    // Each row gives the fields, then the expected depth, levels, faces and layers, the texels,
    // the row alignment, the top pitch, the model's format and components, and the file-format
    // text. In the deep-volume row, a mipmapCount of 6 is expected to read as 4 levels.
    const Whole cases[] = {
        {"DX10 RGBA8 array of 3, 2 levels", array, 1, 2, 1, 3, rgba8, 1, 0, "RGBA8", 4, "DX10 R8G8B8A8_UNORM"},
        {"DX10 BC1 array of 2, 3 levels", blockArray, 1, 3, 1, 2, blocks8, 1, 0, "BC1_RGBA_UNORM", 3, "DX10 BC1_UNORM"},
        {"DX10 BGRA8 array of 2 cube maps, 2 levels", cubeArray, 1, 2, 6, 2, bgra8, 1, 0, "RGBA8", 4,
            "DX10 B8G8R8A8_UNORM"},
        {"DX10 BC7 cube map, 3 levels", bc7Cube, 1, 3, 6, 1, blocks16, 1, 0, "BC7_UNORM", 4, "DX10 BC7_UNORM"},
        {"old-header DXT5 cube map, 2 levels", dxt5Cube, 1, 2, 6, 1, blocks16, 1, 0, "BC3_UNORM", 4,
            "FourCC DXT5"},
        {"old-header 24-bit 3x3 cube map, pitch 12, 2 levels", pitchedCube, 1, 2, 6, 1, bgr8, 1, 12, "RGB8", 3,
            "24-bit masks 00FF0000 0000FF00 000000FF 00000000"},
        {"old-header 24-bit 3x2x4 volume, rows padded, 3 levels", paddedVolume, 4, 3, 1, 1, bgr8, 4, 0, "RGB8", 3,
            "24-bit masks 00FF0000 0000FF00 000000FF 00000000"},
        {"old-header DXT1 8x8x4 volume, 4 levels", dxt1Volume, 4, 4, 1, 1, blocks8, 1, 0, "BC1_RGB_UNORM", 3,
            "FourCC DXT1"},
        {"DX10 A8 4x4x2 volume, 3 levels", alphaVolume, 2, 3, 1, 1, oneByte, 1, 0, "A8", 1, "DX10 A8_UNORM"},
        {"DX10 BC4 4x4x8 volume: the depth makes the chain 4 levels", deepVolume, 8, 4, 1, 1, blocks8, 1, 0,
            "BC4_UNORM", 1, "DX10 BC4_UNORM"},
        {"DX10 BGRA8 5x3, 3 levels", chain, 1, 3, 1, 1, bgra8, 1, 0, "RGBA8", 4, "DX10 B8G8R8A8_UNORM"},
        {"old-header luminance 3x3, rows padded, 2 levels", luminanceChain, 1, 2, 1, 1, oneByte, 4, 0, "L8", 3,
            "8-bit luminance masks 000000FF 00000000 00000000 00000000"},
    };
    ScratchDirectory scratch {false};
    for (const Whole& test : cases) {
        SCOPED_TRACE(test.name);
        Bytes stored;
        // held[layer][face][level]: every slice of the level, one after another.
        std::vector<std::vector<std::vector<Bytes>>> held(static_cast<std::size_t>(test.layers),
            std::vector<std::vector<Bytes>>(static_cast<std::size_t>(test.faces), std::vector<Bytes>(static_cast<std::size_t>(test.levels))));
        // The loop order (layer, then face, then level, then slice) is the order bytes are
        // appended to stored, so it fixes the layout the file is built with. The model must find
        // each slice in exactly this arrangement.
        for (int layer = 0; layer < test.layers; ++layer) {
            for (int face = 0; face < test.faces; ++face) {
                for (int level = 0; level < test.levels; ++level) {
                    // A level holds sideAt(depth, level) slices. A depth of 1 gives one slice for
                    // every non-volume. The padded 3x2x4 volume has 4, 2 and 1 slices.
                    for (int slice = 0; slice < sideAt(test.depth, level); ++slice) {
                        Bytes sliceTexels;
                        addSlice(test, sliceValue(layer, face, level, slice), level, stored, sliceTexels);
                        Bytes& levelTexels = held[layer][face][level];
                        levelTexels.insert(levelTexels.end(), sliceTexels.begin(), sliceTexels.end());
                    }
                }
            }
        }
        const Bytes file = ddsfile::file(test.fields, stored);
        const std::unique_ptr<Image> image = fromMemory(file);
        ASSERT_NE(image, nullptr) << lastLoadFailure();
        const ImageInfo& info = image->info();
        EXPECT_EQ(info.width, static_cast<int>(test.fields.width));
        EXPECT_EQ(info.height, static_cast<int>(test.fields.height));
        EXPECT_EQ(info.depth, test.depth);
        ASSERT_EQ(info.levels, test.levels);
        ASSERT_EQ(info.faces, test.faces);
        ASSERT_EQ(info.layers, test.layers);
        EXPECT_EQ(info.format, test.format);
        EXPECT_EQ(info.components, test.components);
        EXPECT_EQ(info.fileFormat, test.fileFormat);
        EXPECT_TRUE(image->rowZeroIsTop());
        for (int layer = 0; layer < test.layers; ++layer) {
            for (int face = 0; face < test.faces; ++face) {
                for (int level = 0; level < test.levels; ++level) {
                    const Bytes& expected = held[layer][face][level];
                    // levelBytes(level) covers one face of one layer at that level, all its slices
                    // included. It must equal the concatenated slices built above.
                    ASSERT_EQ(image->levelBytes(level), expected.size());
                    EXPECT_EQ(imageBytes(*image, level, layer, face, 0, expected.size()), expected)
                        << "layer " << layer << " face " << face << " level " << level;
                }
            }
        }

        ImageInfo headers;
        // Reading only the headers must report everything the decoded image reports, the block
        // format and the file-format text included.
        ASSERT_TRUE(readImageInfoFromMemory(file.data(), file.size(), "picture.dds", headers)) << lastLoadFailure();
        expectSameInfo(headers, info);

        ASSERT_TRUE(writeFile("picture.dds", file));
        const std::unique_ptr<Image> byName = loadImage("picture.dds");
        ASSERT_NE(byName, nullptr) << lastLoadFailure();
        expectSameInfo(byName->info(), info);
        // The whole model, from the start of level 0, layer 0, face 0 through totalBytes, must
        // match byte for byte whether the file came from disk or from memory.
        EXPECT_EQ(imageBytes(*byName, 0, 0, 0, 0, byName->totalBytes()), imageBytes(*image, 0, 0, 0, 0, image->totalBytes()));
        ASSERT_TRUE(readImageInfo("picture.dds", headers)) << lastLoadFailure();
        expectSameInfo(headers, info);

        if (test.faces == 6) {
            const std::unique_ptr<Image> cube = fromMemory(file, ImagePart::firstCube);
            ASSERT_NE(cube, nullptr) << lastLoadFailure();
            EXPECT_EQ(cube->info().layers, 1);
            EXPECT_EQ(cube->info().faces, 6);
            EXPECT_EQ(cube->info().levels, test.levels);
            EXPECT_EQ(cube->info().fileFormat, test.fileFormat + std::string(", cube map"));
            // The first cube must equal the first 6 * faceBytes of the whole image. That holds
            // only if layer 0's six faces come first and lie together in the model.
            EXPECT_EQ(imageBytes(*cube, 0, 0, 0, 0, cube->totalBytes()), imageBytes(*image, 0, 0, 0, 0, 6 * image->faceBytes()));
        }
    }
}

// What the file holds names the picture's texels: luminance is grey (a texture shows it as
// RGB), alpha alone is alpha, red stays red, and sRGB forms stay sRGB while
// textures take the blocks' UNORM twin.
TEST(DdsImage, TexelsAreNamedForWhatTheFileHolds)
{
    // 1024 bytes is 256 entries of 4 bytes. Only entry 7's first byte is nonzero, so a pixel of
    // index 7 should read as red 90 with green and blue 0.
    Bytes palette(1024, 0);
    palette[4 * 7] = 90;
    struct Case {
        const char* name;
        Bytes file;
        const char* format;
        int components;
        Bytes firstTexel;
        bool srgb;
        int blockFormat, infoBlockFormat;
    };
    // Each row gives the file, the model's format and components, its first texels, shape().srgb,
    // and the block format as shape() and as info() report it. R8 widens to RGB with zero green
    // and blue. B8G8R8X8 drops X and swaps red and blue. Block formats keep the sRGB enum in
    // shape() while info() gives the UNORM one, and shape().srgb stays false for them.
    const Case cases[] = {
        {"luminance", ddsfile::file(ddsfile::uncompressed(1, 1, ddsfile::luminance, 8, 0xFF, 0, 0, 0), {200}), "L8", 3,
            {200}, false, 0, 0},
        {"luminance with alpha", ddsfile::file(ddsfile::uncompressed(1, 1, ddsfile::luminance | ddsfile::alphaPixels, 16,
             0xFF, 0, 0, 0xFF00), {200, 100}), "LA8", 4, {200, 100}, false, 0, 0},
        {"D3D format 50 (L8)", ddsfile::file(ddsfile::compressed("\x32\0\0\0", 1, 1), {200}), "L8", 3, {200}, false, 0, 0},
        {"alpha only", ddsfile::file(ddsfile::uncompressed(1, 1, ddsfile::alphaOnly, 8, 0, 0, 0, 0xFF), {200}), "A8", 1,
            {200}, false, 0, 0},
        {"luminance flag with an alpha mask alone", ddsfile::file(ddsfile::uncompressed(1, 1, ddsfile::luminance
             | ddsfile::alphaPixels, 8, 0, 0, 0, 0xFF), {200}), "A8", 1, {200}, false, 0, 0},
        {"DX10 A8_UNORM", ddsfile::file(ddsfile::dx10(65, 1, 1), {200}), "A8", 1, {200}, false, 0, 0},
        {"DX10 R8_UNORM", ddsfile::file(ddsfile::dx10(61, 1, 1), {200}), "RGB8", 3, {200, 0, 0}, false, 0, 0},
        {"opaque palette", ddsfile::file(ddsfile::uncompressed(1, 1, ddsfile::paletteIndexed8, 8, 0, 0, 0, 0),
             join({palette, {7}})), "RGB8", 3, {90, 0, 0}, false, 0, 0},
        {"DX10 R8G8B8A8_UNORM_SRGB", ddsfile::file(ddsfile::dx10(29, 1, 1), {1, 2, 3, 4}), "RGBA8_SRGB", 4,
            {1, 2, 3, 4}, true, 0, 0},
        {"DX10 B8G8R8X8_UNORM_SRGB", ddsfile::file(ddsfile::dx10(93, 1, 1), {1, 2, 3, 4}), "RGB8_SRGB", 3, {3, 2, 1},
            true, 0, 0},
        {"DX10 ASTC_4X4_UNORM_SRGB", ddsfile::file(ddsfile::dx10(135, 4, 4), counting(16)), "ASTC_4x4_SRGB", 4,
            counting(16), false, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR, GL_COMPRESSED_RGBA_ASTC_4x4_KHR},
        {"DX10 BC1_UNORM_SRGB", ddsfile::file(ddsfile::dx10(72, 4, 4), counting(8)), "BC1_RGBA_UNORM_SRGB", 3,
            counting(8), false, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
        {"DX10 BC7_UNORM_SRGB", ddsfile::file(ddsfile::dx10(99, 4, 4), counting(16)), "BC7_UNORM_SRGB", 4,
            counting(16), false, GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM, GL_COMPRESSED_RGBA_BPTC_UNORM},
        {"DX10 ASTC_4X4_UNORM", ddsfile::file(ddsfile::dx10(134, 4, 4), counting(16)), "ASTC_4x4", 4, counting(16), false,
            GL_COMPRESSED_RGBA_ASTC_4x4_KHR, GL_COMPRESSED_RGBA_ASTC_4x4_KHR},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::unique_ptr<Image> image = fromMemory(test.file);
        ASSERT_NE(image, nullptr) << lastLoadFailure();
        EXPECT_EQ(image->info().format, test.format);
        EXPECT_EQ(image->info().components, test.components);
        EXPECT_EQ(image->shape().srgb, test.srgb);
        EXPECT_EQ(image->shape().blockFormat, test.blockFormat);
        EXPECT_EQ(image->info().blockFormat, test.infoBlockFormat);
        // Only the first texel's bytes are compared, enough to check the channel order and
        // widening for each case.
        EXPECT_EQ(imageBytes(*image, 0, 0, 0, 0, test.firstTexel.size()), test.firstTexel);
        ImageInfo headers;
        ASSERT_TRUE(readImageInfoFromMemory(test.file.data(), test.file.size(), "picture.dds", headers));
        expectSameInfo(headers, image->info());

        // The same bytes loaded as a texture must give the same component count as the model.
        const std::unique_ptr<Texture> texture = loadBytes<DdsLoader>(test.file);
        ASSERT_NE(texture, nullptr) << lastLoadFailure();
        EXPECT_EQ(texture->components, test.components);
        // For block formats the texture's format is info()'s UNORM block format, not the sRGB one
        // shape() keeps.
        if (test.blockFormat != 0) {
            EXPECT_EQ(texture->format, test.infoBlockFormat);
        }
    }
}

// A whole file the library cannot hold is refused at its headers, by loadImage and
// readImageInfo with the same reason; what a texture holds of most of them still loads.
TEST(DdsImage, WholeFilesThatCannotBeHeldAreRefusedAtTheirHeaders)
{
    ddsfile::Fields fiveFaces = ddsfile::compressed("DXT1", 4, 4);
    // 0x7C00 lacks one of caps2AllFaces' six face bits, leaving five.
    fiveFaces.caps2 = ddsfile::caps2CubeMap | 0x7C00;
    ddsfile::Fields oblongCube = ddsfile::dx10(28, 8, 4);
    oblongCube.miscFlags = ddsfile::miscTextureCube;
    ddsfile::Fields array = ddsfile::dx10(28, 2, 2);
    array.arraySize = 3;
    array.mipmapCount = 2;
    ddsfile::Fields cubeArray = ddsfile::dx10(71, 8, 8);
    cubeArray.miscFlags = ddsfile::miscTextureCube;
    cubeArray.arraySize = 2;
    cubeArray.mipmapCount = 2;
    ddsfile::Fields volume = ddsfile::compressed("DXT1", 8, 8);
    volume.flags |= ddsfile::flagDepth;
    volume.depth = 4;
    volume.mipmapCount = 4;
    ddsfile::Fields cubeVolume = ddsfile::compressed("DXT1", 4, 4);
    cubeVolume.caps2 = caps2AllFaces | ddsfile::caps2Volume;
    cubeVolume.depth = 2;
    ddsfile::Fields volumeArray = ddsfile::dx10(28, 1, 1);
    volumeArray.resourceDimension = ddsfile::texture3d;
    volumeArray.arraySize = 2;
    // A 2x2 RGBA8 slice is 16 bytes, so 4 slices need 64 and the file below gives 32. The top
    // level itself is short, so nothing loads.
    ddsfile::Fields shortVolume = ddsfile::dx10(28, 2, 2);
    shortVolume.resourceDimension = ddsfile::texture3d;
    shortVolume.depth = 4;
    ddsfile::Fields manyLayers = ddsfile::dx10(65, 1, 1);
    // Each case gives the file, the part asked for, the expected reason, and whether readImageInfo
    // and DdsLoader still succeed through the first picture.
    manyLayers.arraySize = 70000;
    ddsfile::Fields deep = ddsfile::uncompressed(1, 1, ddsfile::alphaOnly, 8, 0, 0, 0, 0xFF);
    deep.flags |= ddsfile::flagDepth;
    deep.depth = 20000;
    ddsfile::Fields flatDx10 = ddsfile::dx10(28, 4, 4);
    struct Case {
        const char* name;
        Bytes file;
        ImagePart part;
        const char* reason;
        bool firstPictureLoads;
    };
    const ImagePart whole = ImagePart::wholeFile;
    const Case cases[] = {
        {"five faces", ddsfile::file(fiveFaces, Bytes(48, 0)), whole, "the DDS cube map holds 5 of the 6 faces", true},
        {"oblong cube map", ddsfile::file(oblongCube, Bytes(6 * 128, 0)), whole,
            "the DDS cube map's faces are 8x4; cube faces are square", true},
        // 16 + 4 bytes a layer.
        {"array cut in its last level", ddsfile::file(array, Bytes(58, 0)), whole,
            "the DDS array holds 58 bytes and its 3 layers need 60", true},
        // 32 + 8 bytes a face.
        {"array of cube maps cut in its last level", ddsfile::file(cubeArray, Bytes(479, 0)), whole,
            "the DDS array holds 479 bytes and its 2 cube maps need 480", true},
        // 4 slices of 32 bytes, 2 of 8, 1 of 8 and 1 of 8.
        {"volume cut in its second level", ddsfile::file(volume, Bytes(150, 0)), whole,
            "the DDS volume holds 150 bytes and its 8 slices need 160", true},
        {"cube map of volumes", ddsfile::file(cubeVolume, Bytes(96, 0)), whole,
            "the DDS header flags both a cube map and a volume", true},
        {"array of volumes", ddsfile::file(volumeArray, Bytes(8, 0)), whole,
            "the DDS volume texture gives an array size of 2; volumes are not read as arrays", false},
        {"volume whose top level is cut", ddsfile::file(shortVolume, Bytes(32, 0)), whole,
            "the DDS header gives 4 slices of 16 bytes and the file holds 32", false},
        {"70000 layers", ddsfile::file(manyLayers, Bytes(70000, 0)), whole,
            "the DDS file's picture (1x1x1, 1 levels, 1 faces, 70000 layers) is not one the library reads", true},
        {"20000 slices", ddsfile::file(deep, Bytes(80000, 0)), whole,
            "the DDS file's picture (1x1x20000, 1 levels, 1 faces, 1 layers) is not one the library reads", true},
        {"first cube of a DX10 file without the cube flag", ddsfile::file(flatDx10, Bytes(64, 0)), ImagePart::firstCube,
            "the DDS file holds no cube map: its DX10 header lacks the cube flag", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The image loader refuses every case, with the reason text matched exactly.
        EXPECT_EQ(fromMemory(test.file, test.part), nullptr);
        EXPECT_STREQ(lastLoadFailure(), test.reason);
        // Header reading is checked only for whole-file requests. It succeeds where a texture's
        // picture still loads, such as 70000 layers, and repeats the reason otherwise.
        if (test.part == whole) {
            // The headers still describe the picture a texture keeps, wherever that loads.
            ImageInfo info;
            EXPECT_EQ(readImageInfoFromMemory(test.file.data(), test.file.size(), "picture.dds", info),
                test.firstPictureLoads);
            if (!test.firstPictureLoads) {
                EXPECT_STREQ(lastLoadFailure(), test.reason);
            }
        }
        // DdsLoader loads exactly the cases whose first picture is readable. A volume cut at its
        // top level and an array of volumes give no texture.
        EXPECT_EQ(loadBytes<DdsLoader>(test.file) != nullptr, test.firstPictureLoads) << lastLoadFailure();
    }
}
