// The ETC1, ETC2 and EAC block decoders against Mesa, which decodes the same blocks uploaded
// to a real OpenGL context (GL_ARB_ES3_compatibility) and read back: blocks of every mode,
// built from seeded noise with the fields that choose the mode set, the edges between modes
// and the clamps set by hand; then the CPU fallback against the blocks the driver takes.
#include "GlState.h"
#include "ImageBytes.h"
#include "TestBytes.h"

#include "pixels/CompressedFormats.h"
#include "CompressedTexture.h"
#include "CompressedTextureTestAccess.h"
#include "LoadFailure.h"
#include "blocks/BlockDecoders.h"
#include "blocks/BlockLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace glintvale;
using namespace imagefiles;

namespace {

// ---- Blocks: 64-bit fields, written most significant byte first

std::uint64_t withField(std::uint64_t bits, int lowest, int count, unsigned value)
{
    const std::uint64_t mask = ((std::uint64_t {1} << count) - 1) << lowest;
    return (bits & ~mask) | ((static_cast<std::uint64_t>(value) << lowest) & mask);
}

unsigned fieldOf(std::uint64_t bits, int lowest, int count)
{
    return static_cast<unsigned>((bits >> lowest) & ((std::uint64_t {1} << count) - 1));
}

void append(Bytes& blocks, std::uint64_t bits)
{
    for (int shift = 56; shift >= 0; shift -= 8) {
        blocks.push_back(static_cast<unsigned char>(bits >> shift));
    }
}

// A 5-bit base plus its signed 3-bit difference, as the differential mode adds them.
int differenceSum(std::uint64_t bits, int baseBit)
{
    const int difference = static_cast<int>(fieldOf(bits, baseBit - 3, 3));
    return static_cast<int>(fieldOf(bits, baseBit, 5)) + (difference >= 4 ? difference - 8 : difference);
}

bool outside(int sum)
{
    return sum < 0 || sum > 31;
}

// The mode the block's fields select, named for the report.
std::string colorMode(std::uint64_t bits, bool punchThrough)
{
    const bool bit33 = (bits >> 33) & 1;
    if (!punchThrough && !bit33) {
        return "individual";
    }
    const std::string opacity = punchThrough ? (bit33 ? " opaque" : " with transparent code") : "";
    if (outside(differenceSum(bits, 59))) {
        return "T" + opacity;
    }
    if (outside(differenceSum(bits, 51))) {
        return "H" + opacity;
    }
    if (outside(differenceSum(bits, 43))) {
        return "planar" + opacity;
    }
    return "differential" + opacity;
}

// Colour blocks of every mode: noise sorted by mode until each has `perMode`, then the
// edges by hand. The differential sums 31 and 0 stay differential, 32 and -1 leave for T
// (red), H (green) or planar (blue); H blocks with equal base colours take the larger
// distance; planar blocks at the ends of the range clamp on both sides.
std::vector<std::uint64_t> colorBlocks(bool punchThrough, std::map<std::string, int>& modes)
{
    std::mt19937_64 noise(punchThrough ? 71 : 17);
    std::vector<std::uint64_t> blocks;
    const int perMode = 512;
    // Five modes; with punch-through four, each opaque or not.
    const std::size_t noiseBlocks = (punchThrough ? 8 : 5) * perMode;
    while (blocks.size() < noiseBlocks) {
        const std::uint64_t bits = noise();
        int& count = modes[colorMode(bits, punchThrough)];
        if (count < perMode) {
            ++count;
            blocks.push_back(bits);
        }
    }
    for (int opaque = 0; opaque < 2; ++opaque) {
        std::uint64_t base = withField(noise(), 33, 1, 1);
        for (const int channelBit : {59, 51, 43}) {
            for (const auto& [value, difference] : {std::pair {28u, 3u}, {29u, 3u}, {0u, 0u}, {0u, 7u}, {3u, 4u}}) {
                std::uint64_t bits = base;
                // The other channels stay inside their range.
                for (const int other : {59, 51, 43}) {
                    bits = withField(withField(bits, other, 5, 16), other - 3, 3, 0);
                }
                bits = withField(withField(bits, channelBit, 5, value), channelBit - 3, 3, difference);
                bits = withField(bits, 33, 1, punchThrough ? static_cast<unsigned>(opaque) : 1u);
                ++modes["edge " + colorMode(bits, punchThrough)];
                blocks.push_back(bits);
            }
        }
        // H with equal base colours: red 8 (no overflow), green 30 + 3 (overflow).
        std::uint64_t equal = withField(withField(base, 59, 5, 8), 56, 3, 0);
        equal = withField(withField(equal, 51, 5, 30), 48, 3, 3);
        equal = withField(equal, 33, 1, punchThrough ? static_cast<unsigned>(opaque) : 1u);
        const unsigned red = fieldOf(equal, 59, 4);
        const unsigned green = (fieldOf(equal, 56, 3) << 1) | fieldOf(equal, 52, 1);
        const unsigned blue = (fieldOf(equal, 51, 1) << 3) | fieldOf(equal, 47, 3);
        equal = withField(withField(withField(equal, 43, 4, red), 39, 4, green), 35, 4, blue);
        ++modes["edge H equal bases"];
        blocks.push_back(equal);
        // Planar: origin all ones and the other corners zero, and the other way round. The
        // bits planar blocks leave unused keep red and green inside and take blue outside.
        for (const unsigned ones : {0u, 1u}) {
            std::uint64_t planar = withField(withField(base, 63, 1, 1), 55, 1, 1);
            for (const auto& [at, bits] : {std::pair {57, 6}, {56, 1}, {49, 6}, {48, 1}, {43, 2}, {39, 3}}) {
                planar = withField(planar, at, bits, ones ? ~0u : 0u);
            }
            for (const auto& [at, bits] : {std::pair {34, 5}, {32, 1}, {0, 32}}) {
                planar = withField(planar, at, bits, ones ? 0u : ~0u);
            }
            // Blue 31 + 3 or 0 - 4.
            planar = withField(withField(planar, 45, 3, ones ? 7u : 0u), 42, 1, ones ? 0u : 1u);
            planar = withField(planar, 33, 1, punchThrough ? static_cast<unsigned>(opaque) : 1u);
            ++modes["edge " + colorMode(planar, punchThrough) + " clamps"];
            blocks.push_back(planar);
        }
    }
    return blocks;
}

// EAC blocks: every multiplier with every table, each with noise codes over a noise base,
// then with the bases at both ends (and -128, read as -127, when signed).
std::vector<std::uint64_t> channelBlocks(unsigned seed)
{
    std::mt19937_64 noise(seed);
    std::vector<std::uint64_t> blocks;
    for (unsigned multiplier = 0; multiplier < 16; ++multiplier) {
        for (unsigned table = 0; table < 16; ++table) {
            for (const int base : {-1, 0, 127, 128, 255, 129}) {
                std::uint64_t bits = withField(withField(noise(), 52, 4, multiplier), 48, 4, table);
                if (base >= 0) {
                    bits = withField(bits, 56, 8, static_cast<unsigned>(base));
                }
                blocks.push_back(bits);
            }
        }
    }
    return blocks;
}

// ---- Mesa

struct Family {
    const char* name;
    int format;
};

const Family colorFamilies[] = {
    {"ETC2 RGB8", GL_COMPRESSED_RGB8_ETC2},
    {"ETC2 RGB8A1", GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2},
};

// Blocks laid out 64 across and as many rows as they need; the level they make.
struct Level {
    int width, height;
    Bytes blocks;
};

Level levelOf(const Bytes& blocks, std::size_t bytesPerBlock)
{
    const std::size_t count = blocks.size() / bytesPerBlock;
    const std::size_t rows = (count + 63) / 64;
    Level level {64 * 4, static_cast<int>(rows * 4), blocks};
    level.blocks.resize(rows * 64 * bytesPerBlock, 0);
    return level;
}

Bytes oursOf(int format, const Level& level)
{
    Bytes rgba(static_cast<std::size_t>(level.width) * level.height * 4);
    EXPECT_EQ(decodeBlockLevel(findCompressedFormat(format)->blocks, level.width, level.height, level.blocks.data(),
                  rgba.data(), 4),
        nullptr);
    return rgba;
}

template <typename Value>
std::vector<Value> readBack(GLenum type, int level, int width, int height)
{
    std::vector<Value> values(static_cast<std::size_t>(width) * height * 4);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, type, values.data());
    return values;
}

void uploadBlocks(int format, const Level& level)
{
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLenum>(format), level.width, level.height, 0,
        static_cast<GLsizei>(level.blocks.size()), level.blocks.data());
    ASSERT_TRUE(drainGlErrors().empty());
    ASSERT_EQ(readTextureLevelParameter(0, GL_TEXTURE_COMPRESSED), GL_TRUE);
}

// Texels whose compared channels differ, and the largest difference.
struct Differences {
    int texels = 0;
    int largest = 0;
};

Differences differences(const Bytes& ours, const Bytes& mesa, int channels)
{
    Differences found;
    for (std::size_t texel = 0; texel * 4 < ours.size(); ++texel) {
        const int largest = texelDifference(ours, mesa, texel, channels);
        found.texels += largest > 0 ? 1 : 0;
        found.largest = std::max(found.largest, largest);
    }
    return found;
}

bool contextHasEtc()
{
    return GLEW_ARB_ES3_compatibility;
}

} // namespace

TEST(EacBlock, ElevenBitValuesRoundOntoBytes)
{
    struct Case {
        const char* name;
        unsigned char base, multiplierAndTable;
        int code; // every texel's
        bool isSigned;
        unsigned char expected;
    };
    const Case cases[] = {
        // 128 * 8 + 4 - 3 * 8 = 1004 of 2047: 125.07.
        {"unsigned, table 0 code 0", 128, 0x10, 0, false, 125},
        {"unsigned, clamped to 2047", 255, 0xF0, 7, false, 255},
        // Multiplier 0 counts as 1/8: 0 * 8 + 4 - 10 clamps to 0.
        {"unsigned, multiplier 0", 0, 0x0D, 3, false, 0},
        {"signed zero is 128", 0, 0x0D, 4, true, 128},
        // -128 reads as -127: -1016 of 1023 lays onto 1.37.
        {"signed -128 as -127", 0x80, 0x0D, 4, true, 1},
        {"signed, clamped to -1023", 0x81, 0xF0, 3, true, 0},
        {"signed, clamped to 1023", 127, 0xF0, 7, true, 255},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::uint64_t bits = (std::uint64_t {test.base} << 56) | (std::uint64_t {test.multiplierAndTable} << 48);
        for (int texel = 0; texel < 16; ++texel) {
            bits |= static_cast<std::uint64_t>(test.code) << (45 - 3 * texel);
        }
        Bytes block;
        append(block, bits);
        Bytes rgba(64, 0xAA);
        decodeEacR11Block(block.data(), test.isSigned, rgba.data());
        for (int texel = 0; texel < 16; ++texel) {
            EXPECT_EQ(Bytes(rgba.begin() + 4 * texel, rgba.begin() + 4 * texel + 4),
                (Bytes {test.expected, test.expected, test.expected, 255}));
        }
    }
}

// RG blocks have no blue: it is the zero of the channels' range, as BC5 gives it, so the
// signed formats show 128 (0 laid onto 0..255) and the unsigned ones 0.
TEST(EacBlock, Rg11BlueIsTheZeroBc5Gives)
{
    struct Case {
        const char* name;
        BlockFormat format;
        Bytes block; // both channels at their zero
        unsigned char expected;
    };
    // EAC: base 0, multiplier 0 (1/8) of table 13, code 4 (+0): 0 * 8 + 0 is 0.
    const Bytes eacZero = {0, 0x0D, 0x92, 0x49, 0x24, 0x92, 0x49, 0x24};
    Bytes eacRg = eacZero;
    eacRg.insert(eacRg.end(), eacZero.begin(), eacZero.end());
    // BC4 halves with both end points 0 and every index 0.
    const Bytes bc5 = Bytes(16, 0);
    const Case cases[] = {
        {"EAC RG11 SNORM", {BlockFamily::eacRg11, true}, eacRg, 128},
        {"BC5 SNORM", {BlockFamily::bc5, true}, bc5, 128},
        {"BC5 UNORM", {BlockFamily::bc5, false}, bc5, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Bytes rgba(64, 0xAA);
        ASSERT_EQ(decodeBlockLevel(test.format, 4, 4, test.block.data(), rgba.data(), 4), nullptr);
        for (int texel = 0; texel < 16; ++texel) {
            EXPECT_EQ(Bytes(rgba.begin() + 4 * texel, rgba.begin() + 4 * texel + 4),
                (Bytes {test.expected, test.expected, test.expected, 255}));
        }
    }
}

TEST(EtcBlock, ColumnOrderedCodesAndFlippedSubBlocks)
{
    // Individual mode, flipped: the top half red 15 (255) with table 0, the bottom half
    // green 15 with table 7. Texel (x, y) has index x * 4 + y; give texel (1, 0) code 1
    // (+8), texel (0, 3) code 3 (-183): columns first, so index 4 and index 3.
    std::uint64_t bits = 0;
    bits = withField(bits, 60, 4, 15); // red 1
    bits = withField(bits, 48, 4, 15); // green 2
    bits = withField(bits, 34, 3, 7);  // table 2
    bits = withField(bits, 32, 1, 1);  // flipped
    bits = withField(bits, 4, 1, 1);   // index 4 low bit
    bits = withField(bits, 16 + 3, 1, 1);
    bits = withField(bits, 3, 1, 1);   // index 3: code 3
    Bytes block;
    append(block, bits);
    Bytes rgba(64);
    decodeEtc2RgbBlock(block.data(), false, rgba.data());
    const auto texel = [&rgba](int x, int y) { return Bytes(rgba.begin() + 4 * (y * 4 + x), rgba.begin() + 4 * (y * 4 + x) + 4); };
    EXPECT_EQ(texel(0, 0), (Bytes {255, 2, 2, 255}));
    EXPECT_EQ(texel(1, 0), (Bytes {255, 8, 8, 255}));
    EXPECT_EQ(texel(0, 3), (Bytes {0, 72, 0, 255}));
    EXPECT_EQ(texel(3, 3), (Bytes {47, 255, 47, 255}));
}

// Every mode of ETC2 RGB8 and punch-through, and the edges, decoded by Mesa and by us: the
// formats define 8-bit results exactly, so exact it is.
TEST(EtcBlocks, EveryModeMatchesMesa)
{
    if (!contextHasEtc()) {
        GTEST_SKIP() << "the context has no GL_ARB_ES3_compatibility";
    }
    for (const Family& family : colorFamilies) {
        const bool punchThrough = family.format == GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2;
        std::map<std::string, int> modes;
        Bytes blocks;
        for (const std::uint64_t bits : colorBlocks(punchThrough, modes)) {
            append(blocks, bits);
        }
        const Level level = levelOf(blocks, 8);
        TextureObject texture;
        uploadBlocks(family.format, level);
        const Bytes ours = oursOf(family.format, level);
        const Differences found = differences(ours, readBack<unsigned char>(GL_UNSIGNED_BYTE, 0, level.width,
            level.height), 4);
        EXPECT_EQ(found.texels, 0) << family.name << ", largest difference " << found.largest;
        int transparent = 0;
        for (std::size_t i = 3; i < ours.size(); i += 4) {
            transparent += ours[i] == 0 ? 1 : 0;
        }
        EXPECT_EQ(transparent > 0, punchThrough);
        std::printf("%s: %zu blocks against Mesa, %d texels differ, %d transparent; modes:", family.name,
            blocks.size() / 8, found.texels, transparent);
        for (const auto& [mode, count] : modes) {
            std::printf(" %s %d,", mode.c_str(), count);
        }
        std::printf("\n");
    }
}

// ETC2 RGBA8 (EAC alpha), and R11 and RG11 unsigned and signed: every multiplier with every
// table. Mesa gives R11 and RG11 as floats (value / 2047, or / 1023 signed), which give
// the 11-bit value back exactly; ours must be that value laid onto bytes, exactly.
TEST(EacBlocks, EveryMultiplierAndTableMatchesMesa)
{
    if (!contextHasEtc()) {
        GTEST_SKIP() << "the context has no GL_ARB_ES3_compatibility";
    }
    const Family families[] = {
        {"ETC2 RGBA8", GL_COMPRESSED_RGBA8_ETC2_EAC},
        {"EAC R11", GL_COMPRESSED_R11_EAC},
        {"EAC R11 SNORM", GL_COMPRESSED_SIGNED_R11_EAC},
        {"EAC RG11", GL_COMPRESSED_RG11_EAC},
        {"EAC RG11 SNORM", GL_COMPRESSED_SIGNED_RG11_EAC},
    };
    for (const Family& family : families) {
        const std::vector<std::uint64_t> channels = channelBlocks(static_cast<unsigned>(family.format));
        std::mt19937_64 noise(5);
        Bytes blocks;
        for (std::size_t i = 0; i < channels.size(); ++i) {
            switch (family.format) {
            case GL_COMPRESSED_RGBA8_ETC2_EAC: append(blocks, channels[i]); append(blocks, noise()); break;
            case GL_COMPRESSED_R11_EAC:
            case GL_COMPRESSED_SIGNED_R11_EAC: append(blocks, channels[i]); break;
            default: append(blocks, channels[i]); append(blocks, channels[channels.size() - 1 - i]); break;
            }
        }
        const std::size_t bytesPerBlock = blockBytes(findCompressedFormat(family.format)->blocks.family);
        const Level level = levelOf(blocks, bytesPerBlock);
        TextureObject texture;
        uploadBlocks(family.format, level);
        const Bytes ours = oursOf(family.format, level);
        Bytes mesa;
        int channelCount = 4;
        if (family.format == GL_COMPRESSED_RGBA8_ETC2_EAC) {
            mesa = readBack<unsigned char>(GL_UNSIGNED_BYTE, 0, level.width, level.height);
        } else {
            const bool isSigned = findCompressedFormat(family.format)->blocks.isSigned;
            channelCount = findCompressedFormat(family.format)->blocks.family == BlockFamily::eacR11 ? 1 : 2;
            for (const float value : readBack<float>(GL_FLOAT, 0, level.width, level.height)) {
                const long eleven = std::lround(value * (isSigned ? 1023.0f : 2047.0f));
                mesa.push_back(static_cast<unsigned char>(
                    isSigned ? ((eleven + 1023) * 510 + 2046) / 4092 : (eleven * 255 + 1023) / 2047));
            }
        }
        const Differences found = differences(ours, mesa, channelCount);
        EXPECT_EQ(found.texels, 0) << family.name << ", largest difference " << found.largest;
        std::printf("%s: %zu blocks (16 multipliers x 16 tables x 6 bases) against Mesa, %d texels differ\n",
            family.name, blocks.size() / bytesPerBlock, found.texels);
    }
}

// Each format's blocks, with a chain of levels, uploaded as the driver takes them and again
// through the CPU fallback: the two read back alike. ETC1 goes to the driver as ETC2 RGB8 and
// the sRGB forms as their UNORM twins. Signed EAC is decoded on both paths (the fixed-function
// pipeline would clamp its negative half), so it is compared with our decoder instead.
TEST(EtcUpload, FallbackShowsWhatTheDriverShows)
{
    if (!contextHasEtc()) {
        GTEST_SKIP() << "the context has no GL_ARB_ES3_compatibility";
    }
    const int formats[] = {GL_ETC1_RGB8_OES, GL_COMPRESSED_RGB8_ETC2, GL_COMPRESSED_SRGB8_ETC2,
        GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2,
        GL_COMPRESSED_RGBA8_ETC2_EAC, GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC, GL_COMPRESSED_R11_EAC,
        GL_COMPRESSED_SIGNED_R11_EAC, GL_COMPRESSED_RG11_EAC, GL_COMPRESSED_SIGNED_RG11_EAC};
    const int width = 24;
    const int height = 12;
    const int levels = 5;
    std::mt19937 noise(9);
    for (const int format : formats) {
        const CompressedFormat& known = *findCompressedFormat(format);
        SCOPED_TRACE(known.name);
        std::size_t size = 0;
        for (int level = 0; level < levels; ++level) {
            size += CompressedTexture::levelSize(format, std::max(width >> level, 1), std::max(height >> level, 1));
        }
        CompressedTexture texture(width, height, known.decodedComponents, format, levels, static_cast<int>(size));
        std::generate(texture.pixels, texture.pixels + size, [&noise] { return static_cast<unsigned char>(noise()); });

        {
            TextureObject driver;
            texture.upload(GL_TEXTURE_2D, true);
            EXPECT_EQ(readTextureLevelParameter(0, GL_TEXTURE_COMPRESSED) == GL_TRUE, !known.blocks.isSigned);
            EXPECT_EQ(readTextureParameter(GL_TEXTURE_MAX_LEVEL), levels - 1);
            EXPECT_TRUE(drainGlErrors().empty());
        }
        // Mesa 22.3 cannot read back ETC2 textures of more than one level ("Unexpected format
        // in _mesa_decompress_image()"), so each level is read from a texture of its own.
        std::vector<Bytes> shown;
        std::size_t at = 0;
        for (int level = 0; level < levels; ++level) {
            const int w = std::max(width >> level, 1);
            const int h = std::max(height >> level, 1);
            const std::size_t bytes = CompressedTexture::levelSize(format, w, h);
            TextureObject single;
            glCompressedTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLenum>(known.sentFormat), w, h, 0,
                static_cast<GLsizei>(bytes), texture.pixels + at);
            shown.push_back(readBack<unsigned char>(GL_UNSIGNED_BYTE, 0, w, h));
            at += bytes;
        }
        TextureObject fallback;
        CompressedTextureTestAccess::refuseEveryFormat(texture);
        texture.upload(GL_TEXTURE_2D, true);
        EXPECT_EQ(readTextureLevelParameter(0, GL_TEXTURE_COMPRESSED), GL_FALSE);
        std::size_t offset = 0;
        for (int level = 0; level < levels; ++level) {
            const int w = std::max(width >> level, 1);
            const int h = std::max(height >> level, 1);
            const Bytes fallbackTexels = readBack<unsigned char>(GL_UNSIGNED_BYTE, level, w, h);
            if (!known.blocks.isSigned) {
                const int difference = differences(fallbackTexels, shown[static_cast<std::size_t>(level)], 4).largest;
                EXPECT_EQ(difference, 0) << "level " << level << " (" << w << "x" << h << ")";
            }
            if (known.blocks.isSigned) {
                Bytes ours(static_cast<std::size_t>(w) * h * 4);
                decodeBlockLevel(known.blocks, w, h, texture.pixels + offset, ours.data(), 4);
                const int channels = known.blocks.family == BlockFamily::eacR11 ? 1 : 2;
                EXPECT_EQ(differences(fallbackTexels, ours, channels).texels, 0) << "level " << level;
            }
            offset += CompressedTexture::levelSize(format, w, h);
        }
        EXPECT_TRUE(drainGlErrors().empty());
    }
}

// The image tool's convert: the top level through the format table, with as many components
// as peers show, named as the tool prints it, the same texels as the level walker's.
TEST(CompressedFormats, MobileFormatsDecodeTheirTopLevel)
{
    struct Case {
        int format;
        const char* name;
        int components;
    };
    const Case cases[] = {
        {GL_ETC1_RGB8_OES, "ETC1", 3},
        {GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2, "ETC2 SRGB8A1", 4},
        {GL_COMPRESSED_R11_EAC, "EAC R11", 1},
        {GL_COMPRESSED_SIGNED_RG11_EAC, "EAC RG11 SNORM", 3},
        {GL_COMPRESSED_RGBA_ASTC_6x5_KHR, "ASTC 6x5", 4},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR, "ASTC 12x12 sRGB", 4},
    };
    std::mt19937 noise(25);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const int width = 13;
        const int height = 7;
        const std::size_t size = CompressedTexture::levelSize(test.format, width, height);
        CompressedTexture texture(width, height, test.components, test.format, 1, static_cast<int>(size));
        std::generate(texture.pixels, texture.pixels + size, [&noise] { return static_cast<unsigned char>(noise()); });
        if (findCompressedFormat(test.format)->blocks.family == BlockFamily::astc) {
            // Noise would hold HDR blocks, which are refused: LDR void-extent blocks of noise colours.
            for (std::size_t block = 0; block < size; block += 16) {
                const unsigned char voidExtent[8] = {0xFC, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
                std::copy(voidExtent, voidExtent + 8, texture.pixels + block);
            }
        }
        texture.rowZeroIsTop = true;
        EXPECT_STREQ(texture.formatName(), test.name);
        const std::unique_ptr<Texture> decoded = texture.decodeTopLevel();
        ASSERT_NE(decoded, nullptr) << lastLoadFailure();
        EXPECT_EQ(decoded->components, test.components);
        EXPECT_TRUE(decoded->rowZeroIsTop);
        Bytes rgba(static_cast<std::size_t>(width) * height * 4);
        decodeBlockLevel(findCompressedFormat(test.format)->blocks, width, height, texture.pixels, rgba.data(), 4);
        int differing = 0;
        for (std::size_t texel = 0; texel < static_cast<std::size_t>(width) * height; ++texel) {
            for (int channel = 0; channel < test.components; ++channel) {
                differing += decoded->pixels[texel * static_cast<std::size_t>(test.components) + static_cast<std::size_t>(channel)]
                    != rgba[texel * 4 + static_cast<std::size_t>(channel)];
            }
        }
        EXPECT_EQ(differing, 0);
    }
}
