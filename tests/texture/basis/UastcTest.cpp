// UASTC LDR 4x4 blocks: the public encoder's KTX 2 files (../shared/corpus/basis) against the
// public transcoder's pictures of every level and face; the direct decode against libastcenc
// on the ASTC repack and the BC7 transcode against both, over random blocks of every mode;
// damaged and solid blocks; KTX 2 files of our own; and the upload paths on Mesa with formats
// made unavailable.
#include "GlState.h"
#include "KtxFile.h"
#include "LoaderTestBytes.h"
#include "TestBytes.h"

#include "pixels/CompressedFormats.h"
#include "CompressedTexture.h"
#include "CreateTexture.h"
#include "CubeTexture.h"
#include "Ktx2Loader.h"
#include "LoadFailure.h"
#include "LoaderRegistry.h"
#include "PngLoader.h"
#include "blocks/BlockLevels.h"
#include "blocks/UastcBlocks.h"
#include "blocks/UastcLayout.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace glintvale;
using imagefiles::Bytes;

namespace {

const std::string corpus = GLINTVALE_CORPUS_DIR "/basis";

bool corpusPresent()
{
    return std::ifstream(corpus + "/manifest.json").good();
}

// RGBA texels of a picture of 3 or 4 components, its top row first: the order in which the
// corpus's files store their blocks, and in which the transcoder's pictures keep them.
Bytes topFirstRgba(const Texture& picture)
{
    Bytes rgba(static_cast<std::size_t>(picture.width) * picture.height * 4, 255);
    for (int row = 0; row < picture.height; ++row) {
        const int from = picture.rowZeroIsTop ? row : picture.height - 1 - row;
        for (int x = 0; x < picture.width; ++x) {
            std::copy_n(picture.pixels + (static_cast<std::size_t>(from) * picture.width + x) * picture.components,
                std::min(picture.components, 4), rgba.data() + (static_cast<std::size_t>(row) * picture.width + x) * 4);
        }
    }
    return rgba;
}

const BlockFormat& uastcBlocks()
{
    return findCompressedFormat(uastc4x4Format)->blocks;
}

int levelWidth(int size, int level)
{
    return std::max(size >> level, 1);
}

// Level `level` of UASTC blocks holding every level from the top, decoded to RGBA.
Bytes decodeLevel(const unsigned char* levels, int width, int height, int level)
{
    for (int l = 0; l < level; ++l) {
        levels += CompressedTexture::levelSize(uastc4x4Format, levelWidth(width, l), levelWidth(height, l));
    }
    const int w = levelWidth(width, level);
    const int h = levelWidth(height, level);
    Bytes rgba(static_cast<std::size_t>(w) * h * 4);
    decodeBlockLevel(uastcBlocks(), w, h, levels, rgba.data(), 4);
    return rgba;
}

double psnr(const Bytes& first, const Bytes& second)
{
    double squares = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        const double difference = static_cast<double>(first[i]) - second[i];
        squares += difference * difference;
    }
    const double mean = squares / static_cast<double>(first.size());
    return mean == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mean);
}

// reference/FILE.levelL.faceF.png of the corpus's UASTC files (KTX 2 and .basis), by file.
struct ReferencePicture {
    std::string png;
    int level;
    int face;
};

std::map<std::string, std::vector<ReferencePicture>> uastcReferences()
{
    std::map<std::string, std::vector<ReferencePicture>> byFile;
    DIR* folder = opendir((corpus + "/reference").c_str());
    if (folder == nullptr) {
        return byFile;
    }
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        const std::size_t levelAt = name.find(".level");
        if (name.rfind("uastc_", 0) != 0 || levelAt == std::string::npos) {
            continue;
        }
        int level = 0;
        int face = 0;
        if (std::sscanf(name.c_str() + levelAt, ".level%d.face%d.png", &level, &face) == 2) {
            byFile[name.substr(0, levelAt)].push_back({corpus + "/reference/" + name, level, face});
        }
    }
    closedir(folder);
    return byFile;
}

// Each face's blocks with all their levels: the loaded texture, or every face of the cube map.
std::vector<std::unique_ptr<Texture>> facesOf(const std::string& path)
{
    std::vector<std::unique_ptr<Texture>> faces;
    const std::unique_ptr<CubeTexture> cube(loadCubeTexture(path.c_str()));
    if (cube != nullptr && cube->pixels != nullptr) {
        for (int face = 0; face < CubeTexture::faceCount; ++face) {
            faces.push_back(cube->faceTexture(face));
        }
    } else {
        faces.emplace_back(loadTexture(path.c_str()));
    }
    return faces;
}


// A UASTC block built field by field, lowest bit first.
struct UastcFields {
    unsigned char bytes[16] = {};

    UastcFields& put(int at, unsigned value, int count)
    {
        for (int i = 0; i < count; ++i, ++at) {
            if (((value >> i) & 1) != 0) {
                bytes[at / 8] = static_cast<unsigned char>(bytes[at / 8] | (1 << (at % 8)));
            }
        }
        return *this;
    }
};

// Mode 8: the mode's code 0x17 in 5 bits, then red, green, blue and alpha.
UastcFields solidBlock(const unsigned char color[4])
{
    UastcFields block;
    block.put(0, 0x17, 5);
    for (int c = 0; c < 4; ++c) {
        block.put(5 + 8 * c, color[c], 8);
    }
    return block;
}

Bytes decodeBlockAs(BlockFamily family, const unsigned char* block)
{
    Bytes rgba(64);
    decodeBlock(BlockFormat {family}, block, rgba.data());
    return rgba;
}

// The UASTC block's texels through its ASTC repack (decoded by libastcenc), decoded directly,
// and through its BC7 transcode.
Bytes viaAstc(const unsigned char* uastc)
{
    unsigned char astc[16];
    uastcToAstc(uastc, astc);
    return decodeBlockAs(BlockFamily::astc, astc);
}

Bytes direct(const unsigned char* uastc)
{
    return decodeBlockAs(BlockFamily::uastc, uastc);
}

Bytes viaBc7(const unsigned char* uastc)
{
    unsigned char bc7[16];
    uastcToBc7(uastc, bc7);
    return decodeBlockAs(BlockFamily::bc7, bc7);
}


// Random bits as UASTC blocks: every mode turns up, with damaged blocks among them.
Bytes randomBlocks(std::size_t count, unsigned seed)
{
    Bytes blocks(count * 16);
    for (unsigned char& byte : blocks) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<unsigned char>(seed >> 24);
    }
    return blocks;
}

// A UASTC texture of random blocks with every level of its chain.
std::unique_ptr<CompressedTexture> randomTexture(int width, int height)
{
    int levels = 0;
    std::size_t size = 0;
    for (int w = width, h = height;; w = std::max(w / 2, 1), h = std::max(h / 2, 1)) {
        size += CompressedTexture::levelSize(uastc4x4Format, w, h);
        ++levels;
        if (w == 1 && h == 1) {
            break;
        }
    }
    auto texture = std::make_unique<CompressedTexture>(width, height, 4, uastc4x4Format, levels, static_cast<int>(size));
    const Bytes blocks = randomBlocks(size / 16, 99);
    std::copy(blocks.begin(), blocks.end(), texture->pixels);
    return texture;
}

// Makes uploads treat extensions as absent for as long as it lives.
class UnavailableExtensions {
public:
    explicit UnavailableExtensions(unsigned extensions)
    {
        CompressedTexture::setUnavailableExtensions(extensions);
    }
    ~UnavailableExtensions()
    {
        CompressedTexture::setUnavailableExtensions(0);
    }
};

// Mesa's decoding of one level of ASTC 4x4 blocks, a texture of its own: Mesa 22.3 cannot read
// back ASTC textures of more than one level ("Unexpected format in _mesa_decompress_image()").
Bytes mesaDecode(const Bytes& astc, int width, int height)
{
    TextureObject texture;
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_ASTC_4x4_KHR, width, height, 0,
        static_cast<GLsizei>(astc.size()), astc.data());
    return readTextureLevel(0);
}

// Level `level` of the texture's UASTC blocks, transcoded.
Bytes transcodedLevel(const CompressedTexture& texture, int level, void (*transcode)(const unsigned char*, std::size_t, unsigned char*))
{
    const unsigned char* blocks = texture.pixels;
    for (int l = 0; l < level; ++l) {
        blocks += CompressedTexture::levelSize(uastc4x4Format, levelWidth(texture.width, l), levelWidth(texture.height, l));
    }
    const std::size_t size = CompressedTexture::levelSize(
        uastc4x4Format, levelWidth(texture.width, level), levelWidth(texture.height, level));
    Bytes transcoded(size);
    transcode(blocks, size / 16, transcoded.data());
    return transcoded;
}

Bytes astcLevel(const CompressedTexture& texture, int level)
{
    return transcodedLevel(texture, level, uastcLevelToAstc);
}

// Level `level` transcoded to BC7 and decoded by our BC7 decoder.
Bytes bc7Level(const CompressedTexture& texture, int level)
{
    const int w = levelWidth(texture.width, level);
    const int h = levelWidth(texture.height, level);
    const Bytes bc7 = transcodedLevel(texture, level, uastcLevelToBc7);
    Bytes rgba(static_cast<std::size_t>(w) * h * 4);
    decodeBlockLevel(BlockFormat {BlockFamily::bc7}, w, h, bc7.data(), rgba.data(), 4);
    return rgba;
}

} // namespace

// Every level and face of every UASTC file of the corpus decodes within 1 per channel
// of the public transcoder's picture; the largest difference per file is printed.
TEST(UastcCorpus, EveryLevelAndFaceMatchesTheTranscodersPicture)
{
    if (!corpusPresent()) {
        GTEST_SKIP() << "no Basis Universal corpus at " << corpus;
    }
    const auto references = uastcReferences();
    ASSERT_FALSE(references.empty());
    for (const auto& [file, pictures] : references) {
        SCOPED_TRACE(file);
        const auto faces = facesOf(corpus + "/" + file);
        int largest = 0;
        for (const ReferencePicture& picture : pictures) {
            SCOPED_TRACE(picture.png);
            ASSERT_LT(static_cast<std::size_t>(picture.face), faces.size());
            const Texture* face = faces[static_cast<std::size_t>(picture.face)].get();
            ASSERT_NE(face, nullptr) << lastLoadFailure();
            ASSERT_EQ(face->format, uastc4x4Format);
            const std::unique_ptr<Texture> expected = loadBytes<PngLoader>(readFile(picture.png));
            ASSERT_NE(expected, nullptr);
            const Bytes ours = decodeLevel(face->pixels, face->width, face->height, picture.level);
            ASSERT_EQ(ours.size(), static_cast<std::size_t>(expected->width) * expected->height * 4);
            largest = std::max(largest, largestDifference(ours, topFirstRgba(*expected)));
        }
        std::printf("%-32s %zu pictures, largest channel difference %d\n", file.c_str(), pictures.size(), largest);
        EXPECT_LE(largest, 1);
    }
}

// Blocks the format does not define decode to the ASTC error colour, opaque magenta, both
// ways: the reserved mode, partition numbers past their tables, and end point digit groups
// past what their digits can make (the modes' other fields between bit 0 and the partition
// are hints, left 0).
TEST(UastcBlocks, BlocksThatAreNotUastcShowTheErrorColour)
{
    struct Case {
        const char* name;
        UastcFields block;
    };
    const Case cases[] = {
        {"mode 19, reserved: code 0x45 in 7 bits", UastcFields().put(0, 0x45, 7)},
        {"mode 2 (code 0x1D), two-subset pattern 30 of 30 at bit 20", UastcFields().put(0, 0x1D, 5).put(20, 30, 5)},
        {"mode 3 (code 0x03), three-subset pattern 11 of 11 at bit 20", UastcFields().put(0, 0x03, 5).put(20, 11, 4)},
        {"mode 7 (code 0x07), pattern 19 of 19 at bit 20", UastcFields().put(0, 0x07, 5).put(20, 19, 5)},
        {"mode 0 (code 0x1), five trits as 243 at bit 19", UastcFields().put(0, 0x1, 4).put(19, 243, 8)},
        {"mode 0, the last lone trit as 3 at bit 27", UastcFields().put(0, 0x1, 4).put(27, 3, 2)},
        {"mode 4 (code 0x13), three quints as 125 at bit 25", UastcFields().put(0, 0x13, 5).put(25, 125, 7)},
    };
    Bytes magenta;
    for (int i = 0; i < 16; ++i) {
        magenta.insert(magenta.end(), {255, 0, 255, 255});
    }
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(viaAstc(test.block.bytes), magenta);
        EXPECT_EQ(direct(test.block.bytes), magenta);
        EXPECT_EQ(viaBc7(test.block.bytes), magenta);
    }
}

// A solid block shows its colour exactly through ASTC, and through BC7 within its 7-bit end
// points' reach (alpha, 8 bits in BC7 mode 5, exactly).
TEST(UastcBlocks, SolidBlocksShowTheirColour)
{
    const unsigned char colors[][4] = {
        {0, 0, 0, 0}, {255, 255, 255, 255}, {1, 2, 3, 4}, {128, 64, 200, 17}, {254, 1, 127, 255}, {77, 77, 77, 200},
    };
    for (const auto& color : colors) {
        SCOPED_TRACE(testing::Message() << int(color[0]) << "," << int(color[1]) << "," << int(color[2]) << ","
                                        << int(color[3]));
        const UastcFields block = solidBlock(color);
        Bytes expected;
        for (int i = 0; i < 16; ++i) {
            expected.insert(expected.end(), color, color + 4);
        }
        EXPECT_EQ(viaAstc(block.bytes), expected);
        EXPECT_EQ(direct(block.bytes), expected);
        const Bytes bc7 = viaBc7(block.bytes);
        EXPECT_LE(largestDifference(bc7, expected), 1);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(bc7[i * 4 + 3], color[3]);
        }
    }
}

// Blocks of random bits, grouped by the mode they read as: the direct decode (the picture
// uploads and tools show) gives exactly what libastcenc gives for the ASTC repack, in every mode.
TEST(UastcBlocks, DirectDecodeIsTheAstcRepackAsLibastcencDecodesIt)
{
    int counts[20] = {};
    int differing[20] = {};
    const Bytes blocks = randomBlocks(100000, 7);
    for (std::size_t at = 0; at < blocks.size(); at += 16) {
        const unsigned char* block = blocks.data() + at;
        UastcBlock unpacked;
        const int mode = unpackUastc(block, unpacked) ? unpacked.mode : 19;
        ++counts[mode];
        differing[mode] += direct(block) != viaAstc(block) ? 1 : 0;
    }
    for (int mode = 0; mode < 20; ++mode) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        EXPECT_GE(counts[mode], 100);
        EXPECT_EQ(differing[mode], 0);
    }
}

// Blocks of random bits, grouped by the mode they read as: every mode's BC7 transcode comes
// near its ASTC decode. The loss is the end points' rounding to BC7's 5 to 8 bits and the
// 4-bit indices' slightly different weights; a wrong partition, subset order, anchor swap or
// channel rotation costs far more.
TEST(UastcBlocks, EveryModesBc7TranscodeStaysNearItsAstcDecode)
{
    double squares[20] = {};
    int counts[20] = {};
    unsigned state = 12345;
    for (int n = 0; n < 200000; ++n) {
        unsigned char block[16];
        for (unsigned char& byte : block) {
            state = state * 1664525u + 1013904223u;
            byte = static_cast<unsigned char>(state >> 24);
        }
        UastcBlock unpacked;
        const int mode = unpackUastc(block, unpacked) ? unpacked.mode : 19;
        const Bytes astc = viaAstc(block);
        const Bytes bc7 = viaBc7(block);
        for (std::size_t i = 0; i < astc.size(); ++i) {
            const double difference = static_cast<double>(astc[i]) - bc7[i];
            squares[mode] += difference * difference;
        }
        ++counts[mode];
    }
    for (int mode = 0; mode < 20; ++mode) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        ASSERT_GE(counts[mode], 100);
        const double mean = squares[mode] / (counts[mode] * 64.0);
        const double decibels = mean == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mean);
        std::printf("mode %2d (%s): %6d blocks, BC7 against ASTC %.1f dB\n", mode, mode == 19 ? "not UASTC" : "UASTC",
            counts[mode], decibels);
        EXPECT_GE(decibels, 35.0);
    }
}

// Uploads on Mesa with each target made unavailable in turn: ASTC 4x4 blocks where the context
// takes ASTC LDR, else BC7 blocks, else decoded RGBA. Every level read back is held against
// the decoded picture: ASTC blocks read back as sent and decoded by Mesa's own ASTC decoder
// within 1 (its rounding differs from libastcenc's), RGBA exactly, BC7 exactly as our BC7
// decoder shows the same transcode and by its PSNR against the decoded picture. The
// corpus's files where present, and random blocks of every mode always.
TEST(UastcUpload, EachTargetInTurnShowsTheDecodedPicture)
{
    struct Path {
        const char* name;
        unsigned unavailable;
    };
    const Path paths[] = {
        {"every extension the context has", 0},
        {"ASTC unavailable", CompressedTexture::astcLdr},
        {"ASTC and BPTC unavailable", CompressedTexture::astcLdr | CompressedTexture::bptc},
    };
    std::vector<std::pair<std::string, std::unique_ptr<Texture>>> textures;
    textures.emplace_back("random blocks 68x36", randomTexture(68, 36));
    for (const char* file : {"uastc_grad64_mips.ktx2", "uastc_grad130x66a_rdo.ktx2"}) {
        if (corpusPresent()) {
            textures.emplace_back(file, loadBytes<Ktx2Loader>(readFile(corpus + "/" + file)));
        }
    }
    for (const Path& path : paths) {
        UnavailableExtensions unavailable(path.unavailable);
        const bool astc = GLEW_KHR_texture_compression_astc_ldr && path.unavailable == 0;
        const bool bc7 = !astc && GLEW_ARB_texture_compression_bptc && (path.unavailable & CompressedTexture::bptc) == 0;
        const GLint expectedFormat = astc ? GL_COMPRESSED_RGBA_ASTC_4x4_KHR : bc7 ? GL_COMPRESSED_RGBA_BPTC_UNORM : GL_RGBA;
        for (const auto& [name, texture] : textures) {
            SCOPED_TRACE(testing::Message() << path.name << ", " << name);
            ASSERT_NE(texture, nullptr) << lastLoadFailure();
            const auto& blocks = static_cast<const CompressedTexture&>(*texture);
            std::vector<Bytes> shown;
            {
                TextureObject object;
                texture->upload(GL_TEXTURE_2D, true);
                EXPECT_TRUE(drainGlErrors().empty());
                for (int level = 0; level < texture->levels; ++level) {
                    EXPECT_EQ(readTextureLevelParameter(level, GL_TEXTURE_INTERNAL_FORMAT), expectedFormat);
                    shown.push_back(astc ? readCompressedTextureLevel(level) : readTextureLevel(level));
                }
            }
            double worst = 99.0;
            for (int level = 0; level < texture->levels; ++level) {
                SCOPED_TRACE(testing::Message() << "level " << level);
                const Bytes decoded = decodeLevel(texture->pixels, texture->width, texture->height, level);
                const Bytes& levelShown = shown[static_cast<std::size_t>(level)];
                if (astc) {
                    EXPECT_EQ(levelShown, astcLevel(blocks, level));
                    const Bytes mesa = mesaDecode(levelShown, levelWidth(texture->width, level),
                        levelWidth(texture->height, level));
                    EXPECT_LE(largestDifference(mesa, decoded), 1);
                } else if (bc7) {
                    EXPECT_EQ(levelShown, bc7Level(blocks, level));
                    worst = std::min(worst, psnr(levelShown, decoded));
                } else {
                    EXPECT_EQ(levelShown, decoded);
                }
            }
            if (bc7) {
                std::printf("%s, %s: BC7, lowest PSNR of a level against the decoded picture %.1f dB\n", path.name,
                    name.c_str(), worst);
                EXPECT_GE(worst, 35.0);
            } else {
                std::printf("%s, %s: %s\n", path.name, name.c_str(), astc ? "ASTC 4x4" : "RGBA");
            }
        }
    }
}

// KTX 2 files of solid UASTC blocks, one colour per block, level, face and layer: plain and
// in Zstandard, with mipmaps, as a cube map and as an array. Every level of every face keeps
// its own blocks (an array gives its first layer), and the file's layout names UASTC.
TEST(UastcKtx2, EveryLevelFaceAndLayerKeepsItsBlocksInEitherScheme)
{
    const auto colorOf = [](int level, int face, int layer, int block) {
        return std::array<unsigned char, 4> {static_cast<unsigned char>(40 * level + block),
            static_cast<unsigned char>(30 * face), static_cast<unsigned char>(100 * layer + 7), 200};
    };
    // Level `level` of an 8x8 chain: all its images, layer by layer, face by face.
    const auto levelBytes = [&](int level, int faces, int layers) {
        const int blocks = std::max(8 >> level, 4) / 4 * (std::max(8 >> level, 4) / 4);
        Bytes bytes;
        for (int layer = 0; layer < std::max(layers, 1); ++layer) {
            for (int face = 0; face < faces; ++face) {
                for (int block = 0; block < blocks; ++block) {
                    const auto color = colorOf(level, face, layer, block);
                    const UastcFields solid = solidBlock(color.data());
                    bytes.insert(bytes.end(), solid.bytes, solid.bytes + 16);
                }
            }
        }
        return bytes;
    };
    struct Case {
        const char* name;
        std::uint32_t scheme;
        int faces;
        int layers;
        const char* layout;
    };
    const Case cases[] = {
        {"plain", imagefiles::ktxfile::none, 1, 0, "KTX 2 UASTC, 4 levels"},
        {"Zstandard", imagefiles::ktxfile::zstd, 1, 0, "KTX 2 UASTC, zstd, 4 levels"},
        {"cube map", imagefiles::ktxfile::zstd, 6, 0, "KTX 2 UASTC, zstd, 4 levels, cube map"},
        {"array of 3", imagefiles::ktxfile::none, 1, 3, "KTX 2 UASTC, 4 levels, array of 3"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        imagefiles::ktxfile::Ktx2Fields fields;
        fields.vkFormat = 0;
        fields.colorModel = 166;
        fields.width = 8;
        fields.height = 8;
        fields.levels = 4;
        fields.faces = static_cast<std::uint32_t>(test.faces);
        fields.layers = static_cast<std::uint32_t>(test.layers);
        fields.scheme = test.scheme;
        std::vector<Bytes> levels;
        for (int level = 0; level < 4; ++level) {
            levels.push_back(levelBytes(level, test.faces, test.layers));
        }
        const Bytes file = imagefiles::ktxfile::ktx2File(fields, levels);
        std::vector<std::unique_ptr<Texture>> faces;
        if (test.faces == 6) {
            const std::string path = testing::TempDir() + "uastc_cube.ktx2";
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<long>(file.size()));
            faces = facesOf(path);
        } else {
            faces.push_back(loadBytes<Ktx2Loader>(file));
        }
        ASSERT_EQ(faces.size(), static_cast<std::size_t>(test.faces));
        for (int face = 0; face < test.faces; ++face) {
            const Texture* texture = faces[static_cast<std::size_t>(face)].get();
            ASSERT_NE(texture, nullptr) << lastLoadFailure();
            EXPECT_EQ(texture->format, uastc4x4Format);
            EXPECT_EQ(texture->levels, 4);
            if (test.faces == 1) {
                EXPECT_EQ(texture->fileFormat, test.layout);
            }
            for (int level = 0; level < 4; ++level) {
                SCOPED_TRACE(testing::Message() << "face " << face << ", level " << level);
                const int size = levelWidth(8, level);
                const Bytes decoded = decodeLevel(texture->pixels, 8, 8, level);
                for (int y = 0; y < size; ++y) {
                    for (int x = 0; x < size; ++x) {
                        const auto color = colorOf(level, face, 0, (y / 4) * ((size + 3) / 4) + x / 4);
                        ASSERT_TRUE(std::equal(color.begin(), color.end(), decoded.begin() + (y * size + x) * 4))
                            << "texel " << x << "," << y;
                    }
                }
            }
        }
    }
}

// A UASTC cube map reaches the driver face by face through createTextureCube, as ASTC blocks
// where the context takes them and as decoded texels with ASTC and BPTC unavailable; every
// face reads back as its decoded picture.
TEST(UastcUpload, CubeMapFacesReachTheDriver)
{
    const std::string file = corpus + "/uastc_sides_cube.ktx2";
    if (!corpusPresent()) {
        GTEST_SKIP() << "no Basis Universal corpus at " << corpus;
    }
    const auto faces = facesOf(file);
    ASSERT_EQ(faces.size(), 6u);
    for (const unsigned unavailableExtensions : {0u, unsigned {CompressedTexture::astcLdr | CompressedTexture::bptc}}) {
        SCOPED_TRACE(testing::Message() << "unavailable " << unavailableExtensions);
        UnavailableExtensions unavailable(unavailableExtensions);
        const bool astc = GLEW_KHR_texture_compression_astc_ldr && unavailableExtensions == 0;
        resetGlState();
        const GLuint cube = createTextureCube(file.c_str());
        ASSERT_NE(cube, 0u) << lastLoadFailure();
        for (int face = 0; face < 6; ++face) {
            SCOPED_TRACE(testing::Message() << "face " << face);
            const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face);
            EXPECT_EQ(readTextureLevelParameter(0, GL_TEXTURE_INTERNAL_FORMAT, target),
                astc ? GL_COMPRESSED_RGBA_ASTC_4x4_KHR : GL_RGBA);
            const Texture& stored = *faces[static_cast<std::size_t>(face)];
            Bytes shown(static_cast<std::size_t>(stored.width) * stored.height * 4);
            if (astc) {
                // Mesa reads back ASTC textures of one level only: compare the blocks it holds.
                Bytes blocks(static_cast<std::size_t>(
                    readTextureLevelParameter(0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, target)));
                glGetCompressedTexImage(target, 0, blocks.data());
                EXPECT_EQ(blocks, astcLevel(static_cast<const CompressedTexture&>(stored), 0));
            } else {
                glPixelStorei(GL_PACK_ALIGNMENT, 1);
                glGetTexImage(target, 0, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
                EXPECT_EQ(shown, decodeLevel(stored.pixels, stored.width, stored.height, 0));
            }
        }
        glDeleteTextures(1, &cube);
        EXPECT_TRUE(drainGlErrors().empty());
    }
}
