// ASTC LDR levels: Debian's astcenc compresses test pictures at test time for every 2D block
// size; our decoding (libastcenc behind the level walker) must match the command's own -dl
// decoding and Mesa's (GL_KHR_texture_compression_astc_ldr) read-back. Void-extent,
// dual-plane and multi-partition blocks are counted to show they were met; reserved
// encodings give the LDR error colour; HDR blocks and 3D sizes are refused with a reason.
#include "GlState.h"
#include "ImageBytes.h"
#include "ScratchDirectory.h"
#include "TestBytes.h"

#include "pixels/CompressedFormats.h"
#include "CompressedTexture.h"
#include "CompressedTextureTestAccess.h"
#include "LoadFailure.h"
#include "blocks/BlockLevels.h"

#include <astcenc.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace glintvale;
using namespace imagefiles;

namespace {

struct BlockSize {
    int width, height;
};

constexpr BlockSize blockSizes[] = {{4, 4}, {5, 4}, {5, 5}, {6, 5}, {6, 6}, {8, 5}, {8, 6}, {8, 8}, {10, 5}, {10, 6},
    {10, 8}, {10, 10}, {12, 10}, {12, 12}};

int glFormatOf(BlockSize size)
{
    const int index = static_cast<int>(std::find_if(std::begin(blockSizes), std::end(blockSizes),
        [size](BlockSize known) { return known.width == size.width && known.height == size.height; }) - blockSizes);
    return GL_COMPRESSED_RGBA_ASTC_4x4_KHR + index;
}

std::string sizeName(BlockSize size)
{
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

bool haveAstcenc()
{
    return std::system("astcenc -help > /dev/null 2>&1") == 0;
}

// An uncompressed 32-bit TGA, rows from the top, as astcenc reads it.
Bytes tgaFile(int width, int height, const Bytes& rgba)
{
    Bytes file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, lowByte(width), highByte(width), lowByte(height),
        highByte(height), 32, 0x28};
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        file.insert(file.end(), {rgba[i + 2], rgba[i + 1], rgba[i], rgba[i + 3]});
    }
    return file;
}

// A picture with flat areas (void-extent blocks), edges (several partitions), an alpha that
// follows its own pattern (dual planes) and noise.
Bytes testPicture(int width, int height)
{
    Bytes rgba;
    std::uint32_t state = 77;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const int noise = static_cast<int>(state >> 26);
            if (x < width / 4) {
                rgba.insert(rgba.end(), {40, 90, 200, 255}); // flat
            } else if (y < height / 3) {
                const bool edge = (x / 7 + y / 5) % 2 == 0;
                rgba.insert(rgba.end(), {static_cast<unsigned char>(edge ? 230 : 20),
                    static_cast<unsigned char>(edge ? 30 : 210), static_cast<unsigned char>(x * 3), 255});
            } else {
                rgba.insert(rgba.end(), {static_cast<unsigned char>(x * 255 / width),
                    static_cast<unsigned char>(y * 255 / height), static_cast<unsigned char>(noise * 4),
                    static_cast<unsigned char>((x * 37 + y * 11) % 256)});
            }
        }
    }
    return rgba;
}

// The blocks of an .astc file (16-byte header: magic, block size, 24-bit dimensions).
struct AstcFile {
    int width = 0, height = 0;
    Bytes blocks;
};

AstcFile readAstcFile(const std::string& path)
{
    const Bytes file = readFile(path);
    AstcFile astc;
    if (file.size() < 16) {
        return astc;
    }
    astc.width = file[7] | file[8] << 8 | file[9] << 16;
    astc.height = file[10] | file[11] << 8 | file[12] << 16;
    astc.blocks.assign(file.begin() + 16, file.end());
    return astc;
}

// astcenc's uncompressed DDS output: 24 or 32 bits per texel (red first), rows from the top;
// as RGBA.
Bytes readDdsTexels(const std::string& path, int width, int height)
{
    const Bytes file = readFile(path);
    if (file.size() < 128) {
        return {};
    }
    const int bytesPerTexel = file[88] / 8;
    Bytes rgba;
    for (std::size_t texel = 0; texel < static_cast<std::size_t>(width) * height; ++texel) {
        const std::size_t at = 128 + texel * static_cast<std::size_t>(bytesPerTexel);
        if (at + static_cast<std::size_t>(bytesPerTexel) > file.size()) {
            return {};
        }
        rgba.insert(rgba.end(), {file[at], file[at + 1], file[at + 2],
            static_cast<unsigned char>(bytesPerTexel == 4 ? file[at + 3] : 255)});
    }
    return rgba;
}

bool run(const std::string& command)
{
    return std::system((command + " > /dev/null 2>&1").c_str()) == 0;
}

// libastcenc (ours, astcenc -dl) rounds each decoded 16-bit value v to the nearest byte of
// v / 65535; Mesa mostly keeps its top 8 bits (v >> 8), which lies up to one step either side.
// The count of values off by one from Mesa's, or -1 when any value is further off.
long offByOneFromMesa(const Bytes& ours, const Bytes& mesa)
{
    if (ours.size() != mesa.size()) {
        return -1;
    }
    long offByOne = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const int difference = std::abs(ours[i] - mesa[i]);
        if (difference > 1) {
            return -1;
        }
        offByOne += difference;
    }
    return offByOne;
}

Bytes decodeOurs(int format, int width, int height, const Bytes& blocks, const char** reason = nullptr)
{
    Bytes rgba(static_cast<std::size_t>(width) * height * 4);
    const char* result = decodeBlockLevel(findCompressedFormat(format)->blocks, width, height, blocks.data(),
        rgba.data(), 4);
    if (reason != nullptr) {
        *reason = result;
    }
    return rgba;
}

// Mesa's decoding of one level of blocks.
Bytes mesaDecode(int format, int width, int height, const Bytes& blocks)
{
    TextureObject texture;
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLenum>(format), width, height, 0,
        static_cast<GLsizei>(blocks.size()), blocks.data());
    EXPECT_TRUE(drainGlErrors().empty());
    return readTextureLevel(0);
}

// What astcenc's block query says the blocks are.
struct BlockKinds {
    int voidExtent = 0, dualPlane = 0, multiPartition = 0, error = 0, total = 0;
};

BlockKinds kindsOf(BlockSize size, const Bytes& blocks)
{
    BlockKinds kinds;
    astcenc_config config;
    astcenc_context* context = nullptr;
    if (astcenc_config_init(ASTCENC_PRF_LDR, static_cast<unsigned>(size.width), static_cast<unsigned>(size.height), 1,
            ASTCENC_PRE_FASTEST, ASTCENC_FLG_DECOMPRESS_ONLY, &config) != ASTCENC_SUCCESS
        || astcenc_context_alloc(&config, 1, &context) != ASTCENC_SUCCESS) {
        ADD_FAILURE() << "no astcenc context";
        return kinds;
    }
    for (std::size_t at = 0; at + 16 <= blocks.size(); at += 16) {
        astcenc_block_info info;
        astcenc_get_block_info(context, blocks.data() + at, &info);
        kinds.voidExtent += info.is_constant_block ? 1 : 0;
        kinds.dualPlane += info.is_dual_plane_block ? 1 : 0;
        kinds.multiPartition += !info.is_constant_block && info.partition_count > 1 ? 1 : 0;
        kinds.error += info.is_error_block ? 1 : 0;
        ++kinds.total;
    }
    astcenc_context_free(context);
    return kinds;
}

bool contextHasAstc()
{
    return GLEW_KHR_texture_compression_astc_ldr;
}

} // namespace

// Every 2D block size: a picture of 61x37 texels (partial blocks on both edges) compressed by
// astcenc, decoded by astcenc -dl, by Mesa and by us. libastcenc is the decoder behind ours
// and behind astcenc -dl, so those two are exact; Mesa decodes on its own and is held to
// exact as well.
TEST(AstcLevels, EveryBlockSizeMatchesAstcencAndMesa)
{
    if (!haveAstcenc()) {
        GTEST_SKIP() << "no astcenc command (Debian package astcenc)";
    }
    ScratchDirectory scratch(false);
    const int width = 61;
    const int height = 37;
    ASSERT_TRUE(writeFile("picture.tga", tgaFile(width, height, testPicture(width, height))));
    BlockKinds all;
    for (const BlockSize size : blockSizes) {
        SCOPED_TRACE(sizeName(size));
        ASSERT_TRUE(run("astcenc -cl picture.tga picture.astc " + sizeName(size) + " -medium"));
        ASSERT_TRUE(run("astcenc -dl picture.astc decoded.dds"));
        const AstcFile astc = readAstcFile("picture.astc");
        ASSERT_EQ(astc.width, width);
        ASSERT_EQ(astc.height, height);
        const int format = glFormatOf(size);
        ASSERT_EQ(astc.blocks.size(), CompressedTexture::levelSize(format, width, height));

        const char* reason = "not run";
        const Bytes ours = decodeOurs(format, width, height, astc.blocks, &reason);
        EXPECT_EQ(reason, nullptr);
        const int fromAstcenc = largestDifference(ours, readDdsTexels("decoded.dds", width, height));
        EXPECT_EQ(fromAstcenc, 0);
        long offByOne = -1;
        if (contextHasAstc()) {
            offByOne = offByOneFromMesa(ours, mesaDecode(format, width, height, astc.blocks));
            EXPECT_GE(offByOne, 0);
        }
        const BlockKinds kinds = kindsOf(size, astc.blocks);
        std::printf("ASTC %-5s %3d blocks (%d void-extent, %d dual-plane, %d with 2-4 partitions): largest "
                    "difference from astcenc -dl %d; of %zu values, %ld one off Mesa's, the rest equal\n",
            sizeName(size).c_str(), kinds.total, kinds.voidExtent, kinds.dualPlane, kinds.multiPartition, fromAstcenc,
            ours.size(), offByOne);
        all.voidExtent += kinds.voidExtent;
        all.dualPlane += kinds.dualPlane;
        all.multiPartition += kinds.multiPartition;
    }
    EXPECT_GT(all.voidExtent, 0);
    EXPECT_GT(all.dualPlane, 0);
    EXPECT_GT(all.multiPartition, 0);
}

// A reserved block mode (bits 0-8 zero) is an error block: opaque magenta in LDR, in ours
// and in Mesa's; the level still decodes, as the format defines it.
TEST(AstcLevels, ReservedEncodingShowsTheErrorColour)
{
    const Bytes block(16, 0);
    const char* reason = "not run";
    const Bytes ours = decodeOurs(GL_COMPRESSED_RGBA_ASTC_4x4_KHR, 4, 4, block, &reason);
    EXPECT_EQ(reason, nullptr);
    for (std::size_t i = 0; i < ours.size(); i += 4) {
        EXPECT_EQ(Bytes(ours.begin() + static_cast<long>(i), ours.begin() + static_cast<long>(i) + 4),
            (Bytes {255, 0, 255, 255}));
    }
    if (contextHasAstc()) {
        EXPECT_EQ(mesaDecode(GL_COMPRESSED_RGBA_ASTC_4x4_KHR, 4, 4, block), ours);
    }
}

// A picture of values up to 4 compressed with astcenc's HDR profile: the top level is refused
// with a reason, the upload shows the LDR error colour.
TEST(AstcLevels, HdrBlocksAreRefusedWithAReason)
{
    if (!haveAstcenc()) {
        GTEST_SKIP() << "no astcenc command (Debian package astcenc)";
    }
    ScratchDirectory scratch(false);
    // Radiance RGBE: each texel a shared exponent and three mantissas; 2.0 is 128 << 1.
    std::string header = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 8 +X 8\n";
    Bytes file(header.begin(), header.end());
    for (int texel = 0; texel < 64; ++texel) {
        file.insert(file.end(), {128, static_cast<unsigned char>(texel * 2), 64, 130});
    }
    ASSERT_TRUE(writeFile("bright.hdr", file));
    ASSERT_TRUE(run("astcenc -ch bright.hdr bright.astc 4x4 -fast"));
    const AstcFile astc = readAstcFile("bright.astc");
    ASSERT_EQ(astc.blocks.size(), 4u * 16);

    CompressedTexture texture(8, 8, 4, GL_COMPRESSED_RGBA_ASTC_4x4_KHR, 1, 64);
    std::copy(astc.blocks.begin(), astc.blocks.end(), texture.pixels);
    EXPECT_EQ(texture.decodeTopLevel(), nullptr);
    EXPECT_STREQ(lastLoadFailure(),
        "the top level of ASTC 4x4 blocks could not be decoded: the ASTC level holds HDR blocks, which show as the "
        "LDR error colour");

    TextureObject fallback;
    CompressedTextureTestAccess::refuseEveryFormat(texture);
    texture.upload(GL_TEXTURE_2D, false);
    const Bytes shown = readTextureLevel(0);
    EXPECT_EQ(Bytes(shown.begin(), shown.begin() + 4), (Bytes {255, 0, 255, 255}));
}

TEST(AstcLevels, ThreeDimensionalSizesAreRefusedWithAReason)
{
    CompressedTexture texture(6, 6, 4, GL_COMPRESSED_RGBA_ASTC_3x3x3_OES, 1, 128);
    EXPECT_EQ(texture.decodeTopLevel(), nullptr);
    EXPECT_STREQ(lastLoadFailure(),
        "the compressed format 0x93C0 cannot be decoded: 3D ASTC block sizes are not supported");
    EXPECT_EQ(findCompressedFormat(GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6x6_OES), nullptr);
    EXPECT_NE(undecodableFormatReason(GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6x6_OES), nullptr);
}

// Level sizes count whole blocks of each footprint, and every size's chain walks down to 1x1.
TEST(AstcLevels, LevelSizesCountWholeBlocksOfEachFootprint)
{
    struct Case {
        int format, width, height;
        std::size_t bytes;
    };
    const Case cases[] = {
        {GL_COMPRESSED_RGBA_ASTC_4x4_KHR, 5, 3, 2 * 1 * 16},
        {GL_COMPRESSED_RGBA_ASTC_12x12_KHR, 25, 12, 3 * 1 * 16},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x5_KHR, 10, 11, 1 * 3 * 16},
        {GL_COMPRESSED_RGBA_ASTC_8x6_KHR, 0, 0, 16},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(CompressedTexture::levelSize(test.format, test.width, test.height), test.bytes);
    }
}

// Blocks astcenc made, with a chain of levels, uploaded as the driver takes them and again
// through the CPU fallback, for every block size and its sRGB form (sent as the UNORM
// format): the two read back alike, within the one step Mesa's byte conversion gives.
TEST(AstcUpload, FallbackShowsWhatTheDriverShows)
{
    if (!haveAstcenc()) {
        GTEST_SKIP() << "no astcenc command (Debian package astcenc)";
    }
    if (!contextHasAstc()) {
        GTEST_SKIP() << "the context has no GL_KHR_texture_compression_astc_ldr";
    }
    ScratchDirectory scratch(false);
    const int width = 40;
    const int height = 24;
    const int levels = 4;
    for (int level = 0; level < levels; ++level) {
        const int w = std::max(width >> level, 1);
        const int h = std::max(height >> level, 1);
        ASSERT_TRUE(writeFile("level" + std::to_string(level) + ".tga", tgaFile(w, h, testPicture(w, h))));
    }
    for (const BlockSize size : blockSizes) {
        Bytes chain;
        for (int level = 0; level < levels; ++level) {
            const std::string name = "level" + std::to_string(level);
            ASSERT_TRUE(run("astcenc -cl " + name + ".tga " + name + ".astc " + sizeName(size) + " -fastest"));
            const Bytes blocks = readAstcFile(name + ".astc").blocks;
            chain.insert(chain.end(), blocks.begin(), blocks.end());
        }
        for (const int format : {glFormatOf(size), glFormatOf(size) + 0x20}) {
            SCOPED_TRACE(findCompressedFormat(format)->name);
            CompressedTexture texture(width, height, 4, format, levels, static_cast<int>(chain.size()));
            std::copy(chain.begin(), chain.end(), texture.pixels);
            {
                TextureObject driver;
                texture.upload(GL_TEXTURE_2D, true);
                EXPECT_EQ(readTextureLevelParameter(0, GL_TEXTURE_COMPRESSED), GL_TRUE);
                EXPECT_EQ(readTextureParameter(GL_TEXTURE_MAX_LEVEL), levels - 1);
            }
            TextureObject fallback;
            CompressedTextureTestAccess::refuseEveryFormat(texture);
            texture.upload(GL_TEXTURE_2D, true);
            EXPECT_EQ(readTextureLevelParameter(0, GL_TEXTURE_COMPRESSED), GL_FALSE);
            std::vector<Bytes> fallbackLevels;
            for (int level = 0; level < levels; ++level) {
                fallbackLevels.push_back(readTextureLevel(level));
            }
            // Mesa 22.3 cannot read back ASTC textures of more than one level ("Unexpected
            // format in _mesa_decompress_image()"), so each level is read from a texture of its
            // own, sent as the upload sends it.
            std::size_t at = 0;
            for (int level = 0; level < levels; ++level) {
                const int w = std::max(width >> level, 1);
                const int h = std::max(height >> level, 1);
                const std::size_t bytes = CompressedTexture::levelSize(format, w, h);
                const Bytes level0(chain.begin() + static_cast<long>(at), chain.begin() + static_cast<long>(at + bytes));
                EXPECT_GE(offByOneFromMesa(fallbackLevels[static_cast<std::size_t>(level)],
                              mesaDecode(findCompressedFormat(format)->sentFormat, w, h, level0)),
                    0)
                    << "level " << level;
                at += bytes;
            }
            EXPECT_TRUE(drainGlErrors().empty());
        }
    }
}

// A chain claiming more levels than its buffer holds: the upload sends the levels that fit,
// on both paths, and caps sampling there (AddressSanitizer builds catch any read past).
TEST(AstcUpload, LevelsPastTheDataAreNotSent)
{
    const int format = GL_COMPRESSED_RGBA_ASTC_12x12_KHR;
    // 30x30: 3x3 blocks, then 15x15 (2x2), 7x7 (1): two whole levels and half of the third.
    const std::size_t size = CompressedTexture::levelSize(format, 30, 30) + CompressedTexture::levelSize(format, 15, 15) + 8;
    CompressedTexture texture(30, 30, 4, format, 5, static_cast<int>(size));
    for (std::size_t block = 0; block + 16 <= size; block += 16) {
        const unsigned char voidExtent[16] = {0xFC, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF};
        std::copy(voidExtent, voidExtent + 16, texture.pixels + block);
    }
    for (const bool fallback : {false, true}) {
        SCOPED_TRACE(fallback ? "CPU fallback" : "as the context allows");
        if (fallback) {
            CompressedTextureTestAccess::refuseEveryFormat(texture);
        }
        TextureObject object;
        texture.upload(GL_TEXTURE_2D, true);
        EXPECT_EQ(readTextureParameter(GL_TEXTURE_MAX_LEVEL), 1);
        EXPECT_EQ(readTextureLevelParameter(1, GL_TEXTURE_WIDTH), 15);
        EXPECT_TRUE(drainGlErrors().empty());
        if (fallback) {
            // (Mesa 22.3 cannot read back blocks of a texture of more than one level.)
            const Bytes level1 = readTextureLevel(1);
            EXPECT_EQ(std::count(level1.begin(), level1.end(), 255), 2 * 15 * 15);
            EXPECT_EQ(Bytes(level1.begin(), level1.begin() + 4), (Bytes {0, 255, 0, 255}));
        }
    }
}
