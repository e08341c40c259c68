// The BC4, BC5, BC6H and BC7 block decoders: small blocks whose texels are worked out by hand
// from the format definitions, then whole pictures that Mesa compresses and block sets built
// field by field, each decoded by Mesa (read back from a real OpenGL context) and by us.
#include "GlState.h"
#include "HandBuiltBlocks.h"
#include "TestBytes.h"

#include "blocks/BlockDecoders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace glintvale;
using namespace imagefiles;

namespace {

// ---- Hand-worked blocks

// Sets `bits` bits of a block from bit `at`, lowest first.
void setBits(Bytes& block, int at, unsigned value, int bits)
{
    for (int i = 0; i < bits; ++i) {
        const int bit = at + i;
        const unsigned char mask = static_cast<unsigned char>(1 << (bit % 8));
        block[bit / 8] = static_cast<unsigned char>((value >> i) & 1 ? block[bit / 8] | mask : block[bit / 8] & ~mask);
    }
}

// A block laid out field after field, as (value, width) pairs from bit 0.
Bytes packedBlock(std::initializer_list<std::pair<unsigned, int>> fields)
{
    Bytes block(16, 0);
    int at = 0;
    for (const auto& [value, bits] : fields) {
        setBits(block, at, value, bits);
        at += bits;
    }
    EXPECT_LE(at, 128);
    return block;
}

Bytes texelAt(const Bytes& rgba, int index)
{
    return Bytes(rgba.begin() + 4 * index, rgba.begin() + 4 * index + 4);
}

// Codes 0-7 at texels 0-7 and again at 8-15.
Bytes rgtcBlock(unsigned char first, unsigned char second)
{
    Bytes block = {first, second, 0, 0, 0, 0, 0, 0};
    for (int texel = 0; texel < 16; ++texel) {
        setBits(block, 16 + 3 * texel, static_cast<unsigned>(texel % 8), 3);
    }
    return block;
}

// ---- OpenGL

struct Family {
    const char* name;
    BlockFamily family;
    GLenum format;
    int channels; // compared with Mesa: red; red, green; red, green, blue; or all four
    int tolerance; // largest channel difference from Mesa accepted
};

// Mesa interpolates RGTC with 8-bit weights (220/256 for 6/7, 51/256 for 1/5) and truncates,
// which puts its texels up to 1.6 steps below and 1.3 above the exact value; our texels are
// the exact value truncated (unsigned) or rounded (signed), so the two may differ by 2.
// BC6H and BC7 decode bit-exactly in both: BC7 in integers, BC6H to the same half float,
// converted to bytes with the same rounding.
const Family families[] = {
    {"BC4", BlockFamily::bc4, GL_COMPRESSED_RED_RGTC1, 1, 2},
    {"BC4 signed", BlockFamily::bc4Signed, GL_COMPRESSED_SIGNED_RED_RGTC1, 1, 2},
    {"BC5", BlockFamily::bc5, GL_COMPRESSED_RG_RGTC2, 2, 2},
    {"BC5 signed", BlockFamily::bc5Signed, GL_COMPRESSED_SIGNED_RG_RGTC2, 3, 2}, // blue: Mesa's 0.0, our 128
    {"BC6H", BlockFamily::bc6h, GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT, 3, 0},
    {"BC6H signed", BlockFamily::bc6hSigned, GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT, 3, 0},
    {"BC7", BlockFamily::bc7, GL_COMPRESSED_RGBA_BPTC_UNORM, 4, 0},
};

const Family& familyOf(BlockFamily family)
{
    return *std::find_if(std::begin(families), std::end(families),
        [family](const Family& candidate) { return candidate.family == family; });
}

bool isSignedRgtc(BlockFamily family)
{
    return family == BlockFamily::bc4Signed || family == BlockFamily::bc5Signed;
}

// One texture object, bound to GL_TEXTURE_2D while it lives.
class BoundTexture {
public:
    BoundTexture()
    {
        resetGlState();
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
    }
    ~BoundTexture()
    {
        glDeleteTextures(1, &name);
        resetGlState();
    }
    BoundTexture(const BoundTexture&) = delete;
    BoundTexture& operator=(const BoundTexture&) = delete;

private:
    GLuint name = 0;
};

// Mesa's texels of the bound level 0 as RGBA bytes. Signed RGTC is read as floats and mapped
// onto 0..255 as our decoder maps -1..1 (reading bytes would clamp the negative half to 0).
Bytes mesaTexels(BlockFamily family, int width, int height)
{
    const std::size_t count = static_cast<std::size_t>(width) * height * 4;
    Bytes rgba(count);
    if (!isSignedRgtc(family)) {
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }
    std::vector<float> values(count);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, values.data());
    for (std::size_t i = 0; i < count; ++i) {
        rgba[i] = static_cast<unsigned char>(std::lround((std::clamp(values[i], -1.0f, 1.0f) + 1.0f) * 127.5f));
    }
    return rgba;
}

// Our decoding of a whole level, rows as the blocks store them.
Bytes decodeLevel(BlockFamily family, int width, int height, const Bytes& blocks)
{
    const Bytes blockTexels = decodeBlocks(family, blocks);
    const int blocksAcross = (width + 3) / 4;
    Bytes rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t block = static_cast<std::size_t>(y / 4 * blocksAcross + x / 4);
            const unsigned char* from = &blockTexels[block * 64 + static_cast<std::size_t>(4 * (y % 4 * 4 + x % 4))];
            std::copy(from, from + 4, &rgba[(static_cast<std::size_t>(y) * width + x) * 4]);
        }
    }
    return rgba;
}

struct Comparison {
    int largest = 0;
    int texelsOverOne = 0;
    int texels = 0;
};

Comparison compare(const Bytes& ours, const Bytes& mesa, int channels)
{
    Comparison result;
    for (std::size_t texel = 0; texel * 4 < ours.size() && texel * 4 < mesa.size(); ++texel) {
        const int largest = texelDifference(ours, mesa, texel, channels);
        result.largest = std::max(result.largest, largest);
        result.texelsOverOne += largest > 1 ? 1 : 0;
        ++result.texels;
    }
    return result;
}

// The channels a family does not store come out as its definition fixes them.
void expectFixedChannels(BlockFamily family, const Bytes& ours)
{
    int wrong = 0;
    for (std::size_t i = 0; i < ours.size(); i += 4) {
        const unsigned char* texel = &ours[i];
        switch (family) {
        case BlockFamily::bc4:
        case BlockFamily::bc4Signed: wrong += texel[1] != texel[0] || texel[2] != texel[0] || texel[3] != 255; break;
        case BlockFamily::bc5: wrong += texel[2] != 0 || texel[3] != 255; break;
        case BlockFamily::bc5Signed: wrong += texel[2] != 128 || texel[3] != 255; break;
        case BlockFamily::bc6h:
        case BlockFamily::bc6hSigned: wrong += texel[3] != 255; break;
        case BlockFamily::bc7: break;
        }
    }
    EXPECT_EQ(wrong, 0) << "texels whose unstored channels are not grey/zero (signed zero)/opaque";
}

// A picture with smooth ramps, hard edges and noise, so the encoder uses many modes. Float
// pictures reach past 1 (and below 0 when signed) to exercise the clamp.
std::vector<float> picture(int width, int height, float low, float high)
{
    std::vector<float> values;
    std::uint32_t state = 1234;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const float noise = static_cast<float>(state >> 24) / 255.0f;
            const float ramp = static_cast<float>(x + y) / static_cast<float>(width + height);
            const float edge = (x / 5 + y / 3) % 2 == 0 ? 1.0f : 0.0f;
            const float mixes[4] = {ramp, edge, noise, (ramp + noise) / 2};
            for (const float mix : mixes) {
                values.push_back(low + (high - low) * mix);
            }
        }
    }
    return values;
}

Bytes toBytes(const std::vector<float>& values)
{
    Bytes bytes;
    for (const float value : values) {
        bytes.push_back(static_cast<unsigned char>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)));
    }
    return bytes;
}

} // namespace

TEST(RgtcBlock, UnsignedPalettesTruncateTheInterpolatedValues)
{
    struct Case {
        const char* name;
        unsigned char first, second;
        Bytes palette; // codes 0-7
    };
    const Case cases[] = {
        {"first above second: eight values", 200, 30, {200, 30, 175, 151, 127, 102, 78, 54}},
        {"first not above second: six values, 0 and 255", 30, 200, {30, 200, 64, 98, 132, 166, 0, 255}},
        {"equal ends", 90, 90, {90, 90, 90, 90, 90, 90, 0, 255}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Bytes grey(64);
        decodeBc4Block(rgtcBlock(test.first, test.second).data(), false, grey.data());
        Bytes twoChannels(64);
        decodeBc5Block(join({rgtcBlock(test.first, test.second), rgtcBlock(test.second, test.first)}).data(), false,
            twoChannels.data());
        for (int texel = 0; texel < 16; ++texel) {
            const unsigned char value = test.palette[static_cast<std::size_t>(texel % 8)];
            EXPECT_EQ(texelAt(grey, texel), (Bytes {value, value, value, 255})) << "texel " << texel;
            EXPECT_EQ(twoChannels[static_cast<std::size_t>(4 * texel)], value) << "texel " << texel;
            EXPECT_EQ(twoChannels[static_cast<std::size_t>(4 * texel + 2)], 0);
            EXPECT_EQ(twoChannels[static_cast<std::size_t>(4 * texel + 3)], 255);
        }
    }
}

TEST(RgtcBlock, SignedValuesMapMinusOneToOneOntoTheByteRange)
{
    struct Case {
        const char* name;
        unsigned char first, second;
        Bytes palette;
    };
    const Case cases[] = {
        // -128 is -1 like -127, also where it is interpolated: -76.2 gives 51 (-77 would give 50).
        {"-128 and 127: six values", 0x80, 0x7F, {0, 255, 51, 102, 153, 204, 0, 255}},
        {"127 and -127: eight values", 0x7F, 0x81, {255, 0, 219, 182, 146, 109, 73, 36}},
        // 0 is 127.5, rounded up.
        {"0 and 0", 0x00, 0x00, {128, 128, 128, 128, 128, 128, 0, 255}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Bytes grey(64);
        decodeBc4Block(rgtcBlock(test.first, test.second).data(), true, grey.data());
        Bytes palette;
        for (int texel = 0; texel < 8; ++texel) {
            palette.push_back(grey[static_cast<std::size_t>(4 * texel)]);
        }
        EXPECT_EQ(palette, test.palette);
    }
}

TEST(Bc7Block, PBitsRotationAndIndexSelection)
{
    // Mode 6: end point 0 all 7-bit ones with p-bit 0 (254), end point 1 all zero with p-bit 1
    // (1); texel 15 takes index 15 (end point 1), texel 1 index 8 (weight 34), the rest 0.
    Bytes mode6 = packedBlock({{1u << 6, 7}, {0x7F, 7}, {0, 7}, {0x7F, 7}, {0, 7}, {0x7F, 7}, {0, 7}, {0x7F, 7},
        {0, 7}, {0, 1}, {1, 1}});
    setBits(mode6, 65 + 3, 8, 4); // texel 1 (texel 0 has 3 index bits)
    setBits(mode6, 65 + 3 + 14 * 4, 15, 4); // texel 15
    Bytes rgba(64);
    decodeBc7Block(mode6.data(), rgba.data());
    EXPECT_EQ(texelAt(rgba, 0), (Bytes {254, 254, 254, 254}));
    EXPECT_EQ(texelAt(rgba, 1), (Bytes {120, 120, 120, 120}));
    EXPECT_EQ(texelAt(rgba, 15), (Bytes {1, 1, 1, 1}));

    // Mode 5: red 255, green 0, blue 129 (7-bit 0x40), alpha 17; each rotation swaps alpha
    // with one colour channel.
    const Bytes rotated[4] = {{255, 0, 129, 17}, {17, 0, 129, 255}, {255, 17, 129, 0}, {255, 0, 17, 129}};
    for (unsigned rotation = 0; rotation < 4; ++rotation) {
        SCOPED_TRACE("rotation " + std::to_string(rotation));
        const Bytes mode5 = packedBlock(
            {{1u << 5, 6}, {rotation, 2}, {0x7F, 7}, {0x7F, 7}, {0, 7}, {0, 7}, {0x40, 7}, {0x40, 7}, {17, 8}, {17, 8}});
        decodeBc7Block(mode5.data(), rgba.data());
        for (int texel = 0; texel < 16; ++texel) {
            EXPECT_EQ(texelAt(rgba, texel), rotated[rotation]) << "texel " << texel;
        }
    }

    // Mode 4: colour and alpha ramps from 0 to 255, every 2-bit index 1 (weight 21: 84) and
    // every 3-bit index 1 (weight 9: 36). Colour follows the 2-bit indices unless the
    // selection bit gives it the 3-bit ones.
    for (unsigned selection = 0; selection < 2; ++selection) {
        SCOPED_TRACE("index selection " + std::to_string(selection));
        Bytes mode4 = packedBlock({{1u << 4, 5}, {0, 2}, {selection, 1}, {0, 5}, {31, 5}, {0, 5}, {31, 5}, {0, 5},
            {31, 5}, {0, 6}, {63, 6}});
        for (int texel = 0; texel < 16; ++texel) {
            setBits(mode4, 50 + (texel == 0 ? 0 : 2 * texel - 1), 1, texel == 0 ? 1 : 2);
            setBits(mode4, 81 + (texel == 0 ? 0 : 3 * texel - 1), 1, texel == 0 ? 2 : 3);
        }
        decodeBc7Block(mode4.data(), rgba.data());
        const unsigned char color = selection == 0 ? 84 : 36;
        const unsigned char alpha = selection == 0 ? 36 : 84;
        for (int texel = 0; texel < 16; ++texel) {
            EXPECT_EQ(texelAt(rgba, texel), (Bytes {color, color, color, alpha})) << "texel " << texel;
        }
    }
}

TEST(Bc7Block, ReservedModeIsTransparentBlack)
{
    Bytes block(16, 0xFF);
    block[0] = 0;
    Bytes rgba(64, 0xAA);
    decodeBc7Block(block.data(), rgba.data());
    EXPECT_EQ(rgba, Bytes(64, 0));
}

TEST(Bc6hBlock, EndPointsUnquantizeToHalfFloatsClampedToBytes)
{
    // Mode 3 (two raw 10-bit end points): 480 spreads to 30752, which is the half 0x3A2F
    // (0.773) after the final 31/64 scale: byte 197. 1023 is the largest half: clamped to 255.
    const Bytes mode3 = packedBlock({{3, 5}, {480, 10}, {0, 10}, {1023, 10}, {1023, 10}, {0, 10}, {1023, 10}});
    Bytes rgba(64);
    decodeBc6hBlock(mode3.data(), false, rgba.data());
    EXPECT_EQ(texelAt(rgba, 0), (Bytes {197, 0, 255, 255}));

    // Mode 7, signed: red end point 0 is 480 and end point 1 the 9-bit difference -200, so
    // 280. Read without its sign the difference would make 792, above 1.
    Bytes mode7 = packedBlock({{7, 5}, {480, 10}, {0, 10}, {0, 10}, {512 - 200, 9}, {0, 1}, {0, 9}, {0, 1}, {0, 9},
        {0, 1}});
    setBits(mode7, 65 + 3 + 14 * 4, 15, 4); // texel 15 takes end point 1
    decodeBc6hBlock(mode7.data(), true, rgba.data());
    EXPECT_EQ(texelAt(rgba, 0), (Bytes {197, 0, 0, 255}));
    EXPECT_EQ(texelAt(rgba, 15), (Bytes {3, 0, 0, 255}));

    // Signed mode 3: 240 spreads to 15392, the half 0x3A3F (0.781) after the 31/32 scale;
    // -240 is the same half with the sign set, clamped to 0.
    Bytes signedEnds = packedBlock({{3, 5}, {240, 10}, {0, 10}, {0, 10}, {240, 10}, {0, 10}, {0, 10}});
    decodeBc6hBlock(signedEnds.data(), true, rgba.data());
    EXPECT_EQ(texelAt(rgba, 0), (Bytes {199, 0, 0, 255}));
    setBits(signedEnds, 5, 1024 - 240, 10);
    decodeBc6hBlock(signedEnds.data(), true, rgba.data());
    EXPECT_EQ(texelAt(rgba, 0), (Bytes {0, 0, 0, 255}));
}

TEST(Bc6hBlock, ReservedModesAreOpaqueBlack)
{
    for (const unsigned mode : {19u, 23u, 27u, 31u}) {
        SCOPED_TRACE(mode);
        Bytes block(16, 0xFF);
        block[0] = static_cast<unsigned char>(0xE0 | mode);
        for (const bool isSigned : {false, true}) {
            Bytes rgba(64, 0xAA);
            decodeBc6hBlock(block.data(), isSigned, rgba.data());
            for (int texel = 0; texel < 16; ++texel) {
                EXPECT_EQ(texelAt(rgba, texel), (Bytes {0, 0, 0, 255}));
            }
        }
    }
}

// Mesa compresses each picture on upload (its own encoder picks the modes); the blocks read
// back are decoded by Mesa and by us.
TEST(BlockDecoders, MatchMesaOnPicturesMesaCompressed)
{
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{64, 64}, {13, 7}, {6, 10}, {1, 1}};
    for (const Family& family : families) {
        const bool floatInput = family.family == BlockFamily::bc6h || family.family == BlockFamily::bc6hSigned;
        const bool signedInput = family.family == BlockFamily::bc6hSigned || isSignedRgtc(family.family);
        Comparison total;
        for (const Size& size : sizes) {
            SCOPED_TRACE(std::string(family.name) + " " + std::to_string(size.width) + "x" + std::to_string(size.height));
            const std::vector<float> values =
                picture(size.width, size.height, signedInput ? -1.0f : 0.0f, floatInput ? 1.5f : 1.0f);
            const Bytes bytes = toBytes(values);
            BoundTexture texture;
            if (floatInput || signedInput) {
                glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(family.format), size.width, size.height, 0, GL_RGBA,
                    GL_FLOAT, values.data());
            } else {
                glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(family.format), size.width, size.height, 0, GL_RGBA,
                    GL_UNSIGNED_BYTE, bytes.data());
            }
            ASSERT_EQ(readTextureLevelParameter(0, GL_TEXTURE_COMPRESSED), GL_TRUE);
            const std::size_t blocksSize =
                static_cast<std::size_t>((size.width + 3) / 4) * ((size.height + 3) / 4) * blockSize(family.family);
            ASSERT_EQ(readTextureLevelParameter(0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE), static_cast<GLint>(blocksSize));
            Bytes blocks(blocksSize);
            glGetCompressedTexImage(GL_TEXTURE_2D, 0, blocks.data());
            const Bytes ours = decodeLevel(family.family, size.width, size.height, blocks);
            const Comparison comparison = compare(ours, mesaTexels(family.family, size.width, size.height), family.channels);
            EXPECT_LE(comparison.largest, family.tolerance);
            expectFixedChannels(family.family, ours);
            EXPECT_TRUE(drainGlErrors().empty());
            total.largest = std::max(total.largest, comparison.largest);
            total.texelsOverOne += comparison.texelsOverOne;
            total.texels += comparison.texels;
        }
        std::printf("Mesa-compressed %-11s %5d texels, largest difference from Mesa %d, %d texels over 1\n",
            family.name, total.texels, total.largest, total.texelsOverOne);
    }
}

// Every hand-built set uploaded as one row of blocks; Mesa decodes what we decode.
TEST(BlockDecoders, MatchMesaOnHandBuiltBlocks)
{
    std::vector<BlockSet> sets = bc7Sets();
    for (std::vector<BlockSet> more : {bc6hSets(), rgtcSets()}) {
        sets.insert(sets.end(), more.begin(), more.end());
    }
    for (const BlockSet& set : sets) {
        SCOPED_TRACE(set.name);
        const Family& family = familyOf(set.family);
        const int blocks = static_cast<int>(set.blocks.size()) / blockSize(set.family);
        ASSERT_LE(blocks * 4, readInteger(GL_MAX_TEXTURE_SIZE));
        BoundTexture texture;
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, family.format, blocks * 4, 4, 0, static_cast<GLsizei>(set.blocks.size()),
            set.blocks.data());
        ASSERT_TRUE(drainGlErrors().empty());
        const Bytes ours = decodeLevel(set.family, blocks * 4, 4, set.blocks);
        const Comparison comparison = compare(ours, mesaTexels(set.family, blocks * 4, 4), family.channels);
        EXPECT_LE(comparison.largest, family.tolerance);
        expectFixedChannels(set.family, ours);
        std::printf("hand-built %-22s %4d blocks, largest difference from Mesa %d, %d texels over 1\n",
            set.name.c_str(), blocks, comparison.largest, comparison.texelsOverOne);
    }
}
