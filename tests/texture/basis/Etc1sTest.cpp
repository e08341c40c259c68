// ETC1S in KTX 2 (BasisLZ) and .basis files: pictures built by tools/imagefiles checked
// texel by texel against the ETC1S definition, orientation, alpha and cube maps; every
// refusal with its reason; and the public encoder's files of ../shared/corpus/basis against
// the public transcoder's pictures of every level and face.
#include "CompressedTextureTestAccess.h"
#include "Etc1sFile.h"
#include "GlState.h"
#include "KtxFile.h"
#include "LoaderTestBytes.h"
#include "TestBytes.h"
#include "ktx/WholeFileChecks.h"

#include "BasisLoader.h"
#include "CompressedTexture.h"
#include "FileData.h"
#include "Ktx2Loader.h"
#include "LoadFailure.h"
#include "LoaderRegistry.h"
#include "Texture.h"
#include "Image.h"
#include "ImageFormats.h"
#include "blocks/BlockLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <iostream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

using namespace glintvale;
using namespace imagefiles;
using etc1sfile::Picture;

namespace {

// Both loaders' byte entry points, so each test can pass a file it has just built straight to a
// loader. A refusal comes back as nullptr, and lastLoadFailure() then holds the reason.
constexpr auto decodeKtx2 = loadBytes<Ktx2Loader>;
constexpr auto decodeBasis = loadBytes<BasisLoader>;

// ETC1's intensity modifiers, most negative to most positive as ETC1S selectors count them.
constexpr int modifiers[8][4] = {{-8, -2, 2, 8}, {-17, -5, 5, 17}, {-29, -9, 9, 29}, {-42, -13, 13, 42},
    {-60, -18, 18, 60}, {-80, -24, 24, 80}, {-106, -33, 33, 106}, {-183, -47, 47, 183}};

// There are four endpoints and three selector entries. sampleBlocks picks its indices modulo 4 and
// modulo 3, so every index it makes lands inside these books. Each endpoint's intensity must stay
// below 8, because texel() uses it to index modifiers.
etc1sfile::Codebooks sampleCodebooks()
{
    etc1sfile::Codebooks books;
    // Each selector entry is one byte per row, read by texel() with [y % 4]. Texel x of that row
    // takes the 2 bits at x % 4 * 2. For example, a row of 0xE4 selects 0, 1, 2, 3 from left to
    // right, and a row of 0x55 selects 1 everywhere.
    books.endpoints = {{31, 0, 5, 0}, {3, 20, 9, 4}, {16, 16, 16, 7}, {0, 31, 31, 2}};
    books.selectors = {{0x00, 0x55, 0xAA, 0xFF}, {0xE4, 0x1B, 0xE4, 0x1B}, {0x27, 0x72, 0x8D, 0xD8}};
    return books;
}

// A picture's blocks and what ETC1S makes of them: each texel the endpoint's colour,
// widened from 5 bits, plus the selected modifier, clamped.
struct Blocks {
    // The size is given in texels. endpoints and selectors hold one codebook index per 4x4 block,
    // row by row of blocks, and blocksX() * blocksY() gives how many of each there must be.
    int width, height;
    std::vector<int> endpoints, selectors;

    // Partial blocks are rounded up. An 18-wide picture has 5 block columns, and the last one
    // covers only 2 texels.
    int blocksX() const { return (width + 3) / 4; }
    int blocksY() const { return (height + 3) / 4; }

    // The indices are coded through etc1sfile::slice into the bytes of one ETC1S slice, which a
    // Picture's colour or alpha field takes.
    Bytes slice(const etc1sfile::Codebooks& books) const
    {
        return etc1sfile::slice(books, blocksX(), blocksY(), endpoints, selectors);
    }

    // RGB of texel x, y (in stored order).
    std::vector<int> texel(const etc1sfile::Codebooks& books, int x, int y) const
    {
        // The block holding a texel. For example, texel (13, 6) of a 13-wide picture has blocksX()
        // = 4, so it is block 6 / 4 * 4 + 13 / 4 = 7.
        const int block = y / 4 * blocksX() + x / 4;
        const etc1sfile::Endpoint& e = books.endpoints[endpoints[block]];
        // Picks the row's byte with y % 4, then the texel's 2 bits with x % 4. This gives 0 to 3,
        // which indexes the intensity's modifiers from most negative to most positive.
        const int selector = (books.selectors[selectors[block]][y % 4] >> (x % 4 * 2)) & 3;
        std::vector<int> rgb;
        for (int channel : {e.red, e.green, e.blue}) {
            // Each 5-bit channel is widened by repeating its top 3 bits below it, so 31 becomes
            // 248 | 7 = 255 and 20 becomes 160 | 5 = 165. The modifier is then added and the sum
            // clamped. For example, 255 + 8 stays 255, and 0 - 8 becomes 0.
            rgb.push_back(std::clamp((channel << 3 | channel >> 2) + modifiers[e.intensity][selector], 0, 255));
        }
        return rgb;
    }
};

// The seed shifts both index sequences, so blocks made with different seeds differ. With seed 0,
// the endpoints run 0, 3, 2, 1, 0, ... and the selectors run 0, 1, 2, 0, ...
Blocks sampleBlocks(int width, int height, int seed)
{
    // The indices are filled in by the loop below. They are sized from blocksX() and blocksY(),
    // which the braced width and height must set first.
    Blocks blocks{width, height, {}, {}};
    for (int i = 0; i < blocks.blocksX() * blocks.blocksY(); ++i) {
        blocks.endpoints.push_back((i * 3 + seed) % 4);
        blocks.selectors.push_back((i + seed) % 3);
    }
    return blocks;
}

// levels is indexed by level and then by image, in the order the file keeps them. fields is taken
// by value, so a caller's orientation key, layers, faces or depth survive while the format fields
// below are overwritten for ETC1S.
Bytes ktx2Etc1s(const etc1sfile::Codebooks& books, int width, int height,
    const std::vector<std::vector<Picture>>& levels, ktxfile::Ktx2Fields fields = {}, std::uint32_t imageFlags = 0)
{
    fields.vkFormat = 0;
    fields.width = static_cast<std::uint32_t>(width);
    fields.height = static_cast<std::uint32_t>(height);
    fields.levels = static_cast<std::uint32_t>(levels.size());
    fields.scheme = ktxfile::basisLz;
    fields.colorModel = 163;
    // Only the first image of the first level decides whether the file declares alpha, so every
    // picture of a call must agree on having alpha. levels must not be empty.
    fields.sampleChannels = levels[0][0].alpha.empty() ? std::vector<std::uint8_t>{0} : std::vector<std::uint8_t>{0, 15};
    // The counts given here must equal the codebooks' sizes. imageFlags reaches every image
    // description, and the P-frame refusal passes 2 here.
    fields.globalData = etc1sfile::basisLzGlobalData(etc1sfile::globalParts(books),
        static_cast<int>(books.endpoints.size()), static_cast<int>(books.selectors.size()), levels, imageFlags);
    // Each level's pictures are joined into that level's data, so the file has one level-data
    // entry per outer element of levels.
    std::vector<Bytes> levelData;
    for (const auto& level : levels) {
        levelData.push_back(etc1sfile::basisLzLevelData(level));
    }
    return ktxfile::ktx2File(fields, levelData);
}

// The texture's top level as RGBA texels in stored row order.
std::vector<unsigned char> rgbaOf(const Texture& texture)
{
    // Sized for the top level only, 4 bytes a texel. Any further levels in pixels are ignored.
    std::vector<unsigned char> rgba(static_cast<std::size_t>(texture.width) * texture.height * 4);
    // A compressed texture must hold ETC1 blocks, which are decoded here. decodeBlockLevel returns
    // nullptr when it succeeds. An uncompressed texture must already be RGBA and is copied as it
    // is.
    if (texture.compressed) {
        EXPECT_EQ(texture.format, 0x8D64); // ETC1
        EXPECT_EQ(decodeBlockLevel({BlockFamily::etc1}, texture.width, texture.height, texture.pixels, rgba.data(), 4),
            nullptr);
        return rgba;
    }
    EXPECT_EQ(texture.components, 4);
    std::copy(texture.pixels, texture.pixels + rgba.size(), rgba.begin());
    return rgba;
}

// Every texel against the definition: colour from `colour`, alpha from `alpha`'s green.
// How many RGBA texels (in stored row order) differ from the definition.
int texelsOffTheDefinition(const std::vector<unsigned char>& rgba, const etc1sfile::Codebooks& books,
    const Blocks& colour, const Blocks* alpha)
{
    // Each texel adds at most 1, however many of its channels differ, because the || result counts
    // as 0 or 1. Alpha comes from the green channel of the alpha blocks. Without alpha blocks it
    // must be 255.
    int wrong = 0;
    for (int y = 0; y < colour.height; ++y) {
        for (int x = 0; x < colour.width; ++x) {
            const unsigned char* texel = &rgba[(static_cast<std::size_t>(y) * colour.width + x) * 4];
            const std::vector<int> rgb = colour.texel(books, x, y);
            const int a = alpha != nullptr ? alpha->texel(books, x, y)[1] : 255;
            wrong += texel[0] != rgb[0] || texel[1] != rgb[1] || texel[2] != rgb[2] || texel[3] != a;
        }
    }
    return wrong;
}

// A failing ASSERT here returns only from this helper. A size mismatch therefore skips the texel
// count, but the calling test carries on.
void expectPicture(const Texture& texture, const etc1sfile::Codebooks& books, const Blocks& colour,
    const Blocks* alpha)
{
    ASSERT_EQ(texture.width, colour.width);
    ASSERT_EQ(texture.height, colour.height);
    EXPECT_EQ(texelsOffTheDefinition(rgbaOf(texture), books, colour, alpha), 0)
        << "texels that differ from the ETC1S definition";
}

// The same blocks go through both containers, and each must decode to the definition and name its
// format. The alpha blocks use seed 1 and the colour blocks seed 0, so the two channels differ.
TEST(Etc1s, PicturesDecodeAsTheDefinitionSays)
{
    const etc1sfile::Codebooks books = sampleCodebooks();
    struct Case {
        const char* name;
        int width, height;
        bool alpha;
    };
    // The second case is 5x3 blocks. Its last block column and last block row each cover 2 texels,
    // so the decoders must clip partial blocks.
    for (const Case& c : {Case{"one block", 4, 4, false}, Case{"odd blocks, partial edges", 18, 10, false},
             Case{"with alpha", 13, 7, true}}) {
        SCOPED_TRACE(c.name);
        const Blocks colour = sampleBlocks(c.width, c.height, 0);
        const Blocks alpha = sampleBlocks(c.width, c.height, 1);
        // An empty alpha field means the picture has no alpha.
        const Picture picture = {colour.slice(books), c.alpha ? alpha.slice(books) : Bytes()};

        // {{picture}}: one level holding one image.
        const auto ktx = decodeKtx2(ktx2Etc1s(books, c.width, c.height, {{picture}}));
        ASSERT_NE(ktx, nullptr) << lastLoadFailure();
        expectPicture(*ktx, books, colour, c.alpha ? &alpha : nullptr);
        EXPECT_EQ(ktx->fileFormat, c.alpha ? "KTX 2 ETC1S, alpha, 1 level" : "KTX 2 ETC1S, 1 level");

        etc1sfile::BasisFields fields;
        fields.width = c.width;
        fields.height = c.height;
        // Bit 1 is set in every case here. The alpha case adds bit 4, and the expected fileFormat
        // below names alpha only then.
        fields.flags = c.alpha ? 1 | 4 : 1;
        const auto basis = decodeBasis(etc1sfile::basisFile(fields, books, {{picture}}));
        ASSERT_NE(basis, nullptr) << lastLoadFailure();
        expectPicture(*basis, books, colour, c.alpha ? &alpha : nullptr);
        EXPECT_EQ(basis->fileFormat, c.alpha ? "Basis ETC1S, alpha, 1 level" : "Basis ETC1S, 1 level");
    }
}

TEST(Etc1s, LevelsFacesAndOrientation)
{
    const etc1sfile::Codebooks books = sampleCodebooks();
    std::vector<Picture> levels;
    std::vector<Blocks> levelBlocks;
    // Four levels, from 8x8 down to 1x1, each seeded with its own size so that neighbouring levels
    // differ.
    for (int size : {8, 4, 2, 1}) {
        levelBlocks.push_back(sampleBlocks(size, size, size));
        levels.push_back({levelBlocks.back().slice(books), {}});
    }
    etc1sfile::BasisFields fields;
    fields.width = 8;
    fields.height = 8;
    fields.flags = 1 | 2; // y-flipped
    const auto basis = decodeBasis(etc1sfile::basisFile(fields, books, {levels}));
    ASSERT_NE(basis, nullptr) << lastLoadFailure();
    // The flag must reach the texture as bottom-first rows, with all 4 levels kept.
    EXPECT_FALSE(basis->rowZeroIsTop);
    EXPECT_EQ(basis->levels, 4);

    ktxfile::Ktx2Fields up;
    // The KTX 2 orientation key gives the same bottom-first result as the .basis flag above.
    up.keyValues = {{"KTXorientation", "ru"}};
    std::vector<std::vector<Picture>> ktxLevels;
    for (const Picture& picture : levels) {
        ktxLevels.push_back({picture});
    }
    const auto ktx = decodeKtx2(ktx2Etc1s(books, 8, 8, ktxLevels, up));
    ASSERT_NE(ktx, nullptr) << lastLoadFailure();
    EXPECT_FALSE(ktx->rowZeroIsTop);
    // The smallest level's blocks follow the others in the texture.
    const Texture& compressed = *ktx;
    ASSERT_EQ(compressed.levels, 4);
    unsigned char texels[64];
    // ETC1 blocks are 8 bytes. The 8x8 level takes 4 blocks (32 bytes), and the 4x4 and 2x2 levels
    // take one block each (8 and 8 bytes). Byte 48 is therefore the 1x1 level's only block. texels
    // holds one 4x4 block at 4 bytes a texel.
    decodeBlock({BlockFamily::etc1}, compressed.pixels + 32 + 8 + 8, texels);
    EXPECT_EQ((std::vector<int>{texels[0], texels[1], texels[2]}), levelBlocks[3].texel(books, 0, 0));

    // Six faces, each its own picture, through the cube reader of either container.
    std::vector<std::vector<Picture>> faces;
    std::vector<Blocks> faceBlocks;
    // Each face is seeded with its own index, so a face read from the wrong place would not match.
    for (int face = 0; face < 6; ++face) {
        faceBlocks.push_back(sampleBlocks(4, 4, face));
        faces.push_back({{faceBlocks.back().slice(books), {}}});
    }
    // Reset so that the width, height and flags of the levels file above do not carry over. With
    // type 2 and 6 images, the file is read back through the cube reader for the first cube.
    fields = {};
    fields.type = 2;
    fields.images = 6;
    const Bytes cube = etc1sfile::basisFile(fields, books, faces);
    FileData file("cube.basis", cube.data(), static_cast<int>(cube.size()));
    const std::unique_ptr<Image> image = basis::decodeImage(file, ImagePart::firstCube);
    ASSERT_NE(image, nullptr) << lastLoadFailure();
    for (int face = 0; face < 6; ++face) {
        // Level 0, layer 0, each face. Bytes 4 to 6 are the RGB of texel (1, 0).
        decodeBlock({BlockFamily::etc1}, image->data(0, 0, face), texels);
        EXPECT_EQ((std::vector<int>{texels[4], texels[5], texels[6]}), faceBlocks[face].texel(books, 1, 0)) << face;
    }
}

// What the driver is given: ETC1 blocks of every level (sent as ETC2 RGB8 where the context
// takes it, decoded by us where it does not) read back as sent and, decoded by the driver, as
// we decode them; or the RGBA texels of a picture with alpha. Mesa reads the top level of a
// block chain back as zeros (its blocks read back right), so the top level is also sent alone.
TEST(Etc1s, UploadedLevelsReadBackAsDecoded)
{
    const etc1sfile::Codebooks books = sampleCodebooks();
    // chain uploads every level. topAlone uploads only the top level, because upload's second
    // argument is false. decodedChain uploads every level after the texture has been made to
    // refuse every compressed format, so we decode the blocks ourselves.
    enum class Send { chain, topAlone, decodedChain };
    for (const bool alpha : {false, true}) {
        SCOPED_TRACE(alpha ? "with alpha" : "without alpha");
        std::vector<std::vector<Picture>> levels;
        // Five levels, from 16x16 down to 1x1, with the alpha blocks seeded one higher than the
        // colour blocks.
        for (int size : {16, 8, 4, 2, 1}) {
            levels.push_back({{sampleBlocks(size, size, size).slice(books),
                alpha ? sampleBlocks(size, size, size + 1).slice(books) : Bytes()}});
        }
        const auto texture = decodeKtx2(ktx2Etc1s(books, 16, 16, levels));
        ASSERT_NE(texture, nullptr) << lastLoadFailure();
        for (const Send send : {Send::chain, Send::topAlone, Send::decodedChain}) {
            // decodedChain must stay last in the loop order, because refuseEveryFormat changes the
            // texture for any later upload. It is skipped with alpha, because that texture already
            // holds RGBA texels.
            if (send == Send::decodedChain) {
                if (alpha) {
                    continue;
                }
                CompressedTextureTestAccess::refuseEveryFormat(static_cast<CompressedTexture&>(*texture));
            }
            // Blocks are sent as ETC2 RGB8 only when formats have not been refused and the context
            // has the extension. Otherwise the driver gets decoded texels.
            const bool etc2 = send != Send::decodedChain && glewIsSupported("GL_ARB_ES3_compatibility");
            TextureObject bound;
            texture->upload(GL_TEXTURE_2D, send != Send::topAlone);
            // With alpha, and when the top level is sent alone, only level 0 is compared. The
            // chain without alpha compares all 5 levels.
            const int stored = alpha || send == Send::topAlone ? 1 : 5;
            std::size_t offset = 0;
            for (int level = 0; level < stored; ++level) {
                SCOPED_TRACE("level " + std::to_string(level) + " of send " + std::to_string(static_cast<int>(send)));
                const int size = 16 >> level;
                std::vector<unsigned char> ours(static_cast<std::size_t>(size) * size * 4);
                std::vector<unsigned char> driver(ours.size());
                if (alpha) {
                    // With alpha, pixels already holds the top level's RGBA texels, so its first
                    // size * size * 4 bytes are what was sent.
                    std::copy(texture->pixels, texture->pixels + ours.size(), ours.begin());
                } else {
                    // The levels follow one another in pixels. A 16x16 level takes 16 blocks (128
                    // bytes), so later levels start at offsets 128, 160, 168 and 176.
                    const std::size_t levelSize = levelBytes({BlockFamily::etc1}, size, size);
                    decodeBlockLevel({BlockFamily::etc1}, size, size, texture->pixels + offset, ours.data(), 4);
                    if (etc2) {
                        std::vector<unsigned char> sent(levelSize);
                        // Reading back the compressed image must give the very bytes we sent. This
                        // shows the ETC1 blocks went out unchanged as ETC2 RGB8.
                        glGetCompressedTexImage(GL_TEXTURE_2D, level, sent.data());
                        EXPECT_TRUE(std::equal(sent.begin(), sent.end(), texture->pixels + offset));
                    }
                    offset += levelSize;
                }
                // The driver's uncompressed read of level 0 is skipped only for an ETC2 chain,
                // where Mesa gives zeros. The topAlone send still checks that level's texels.
                if (!(etc2 && send == Send::chain && level == 0)) {
                    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, driver.data());
                    EXPECT_EQ(driver, ours);
                }
            }
            // Level 0 is stored compressed exactly when ETC2 blocks were sent, which never happens
            // with alpha.
            EXPECT_EQ(readTextureLevelParameter(0, GL_TEXTURE_COMPRESSED), etc2 && !alpha ? GL_TRUE : GL_FALSE);
            // Every upload and read above must leave no GL error queued.
            EXPECT_TRUE(drainGlErrors().empty());
        }
    }
}

// The headers alone refuse the file with `reason`, or, for null, accept it.
void expectHeadersAlone(bool (*readInfo)(FileData&, ImageInfo&), const Bytes& bytes, const char* reason)
{
    // The readInfo function reads only the headers. It must return true exactly when no reason is
    // expected, and otherwise leave the expected reason as the last failure.
    FileData file("hostile", bytes.data(), static_cast<int>(bytes.size()));
    ImageInfo info;
    EXPECT_EQ(readInfo(file, info), reason == nullptr) << "from the headers alone";
    if (reason != nullptr) {
        EXPECT_STREQ(lastLoadFailure(), reason) << "from the headers alone";
    }
}

// Refusals, each with its reason: the numbers a hostile file gives are named.
TEST(Etc1s, HostileFilesAreRefusedWithTheirReason)
{
    const etc1sfile::Codebooks books = sampleCodebooks();
    const Blocks blocks = sampleBlocks(8, 8, 0);
    const Picture picture = {blocks.slice(books), {}};

    struct Case {
        std::string name;
        Bytes file;
        std::string reason;
    };
    std::vector<Case> cases;
    // Builds an 8x8 KTX 2 file with valid codebooks around the given slice, so that only the slice
    // is at fault.
    const auto withSlice = [&](const std::string& name, const Bytes& slice, const std::string& reason) {
        cases.push_back({name, ktx2Etc1s(books, 8, 8, {{{slice, {}}}}), reason});
    };
    // An 8x8 picture has 2x2 blocks, and two bytes of slice cannot code them.
    withSlice("slice cut short", firstBytes(picture.colour, 2), "level 0 face 0: the ETC1S slice's 2 bytes end before its 2x2 blocks");

    {
        // deltaPastEnd is the slice. The four tables below replace the global data's tables, so
        // the slice's symbols are read through them.
        etc1sfile::BitWriter deltaPastEnd;
        // An endpoint delta table wider than the codebook, so a delta can pass its end.
        etc1sfile::BitWriter tables;
        etc1sfile::fixedLengthTable(tables, 257);
        etc1sfile::fixedLengthTable(tables, 8);
        etc1sfile::fixedLengthTable(tables, 4);
        etc1sfile::fixedLengthTable(tables, 64);
        tables.bits(0, 13);
        etc1sfile::GlobalParts parts = etc1sfile::globalParts(books);
        parts.tables = tables.bytes();
        deltaPastEnd.symbol(0xFF, 257);
        deltaPastEnd.symbol(5, 8);
        deltaPastEnd.symbol(0, 4);
        ktxfile::Ktx2Fields fields;
        fields.vkFormat = 0;
        fields.width = 4;
        fields.height = 4;
        fields.scheme = ktxfile::basisLz;
        fields.colorModel = 163;
        const Picture bad = {deltaPastEnd.bytes(), {}};
        // The 4 endpoints and 3 selectors match sampleCodebooks, so the reason names 4 endpoints.
        // The picture is 4x4, so block 0,0 is its only block.
        fields.globalData = etc1sfile::basisLzGlobalData(parts, 4, 3, {{bad}});
        cases.push_back({"endpoint delta past the codebook", ktxfile::ktx2File(fields, {bad.colour}),
            "level 0 face 0: an endpoint delta past the 4 endpoints at block 0,0 of its slice"});
    }
    {
        // A selector run far past the 4 blocks the slice has (history of 1 entry).
        etc1sfile::Codebooks history = books;
        // With a history of one entry the run symbol can be coded. The count written below, plus
        // 3, gives the run of 100003 blocks against the slice's 4.
        history.historySize = 1;
        etc1sfile::BitWriter run;
        run.symbol(0xFF, 257);
        run.symbol(0, 4);
        run.symbol(4, 5); // the run symbol: 3 selectors, 1 history entry
        run.symbol(63, 64);
        run.chunkedCount(100000, 7);
        cases.push_back({"selector run past the slice", ktx2Etc1s(history, 8, 8, {{{run.bytes(), {}}}}),
            "level 0 face 0: a selector run of 100003 blocks passes the slice's end at block 0,0 of its slice"});
    }
    {
        etc1sfile::BitWriter run;
        // Symbol 256 of the 257-symbol table starts a prediction run. The count 70000, plus 3,
        // gives the 70003 groups named in the reason.
        run.symbol(256, 257);
        run.chunkedCount(70000, 4);
        withSlice("endpoint prediction run past the slice", run.bytes(),
            "level 0 face 0: an endpoint prediction run of 70003 groups passes the slice's end at block 0,0 of its slice");
    }
    {
        etc1sfile::BitWriter above;
        above.symbol(0x01, 257); // the first block takes the endpoint of the block above it
        withSlice("endpoint from above the first row", above.bytes(),
            "level 0 face 0: an endpoint taken from a block outside the slice at block 0,0 of its slice");
    }
    // Image flags of 2 mark level 0's first image as a P-frame, and that image has no earlier
    // frame to predict from.
    cases.push_back({"P-frame in the first layer", ktx2Etc1s(books, 8, 8, {{picture}}, {}, 2),
        "BasisLZ image 0 of level 0 is a P-frame, and the first layer must stand alone"});
    {
        Bytes file = ktx2Etc1s(books, 8, 8, {{picture}});
        // The global data's endpoint count (its first two bytes) set to 0.
        const std::size_t at = static_cast<std::size_t>(file[64] | file[65] << 8);
        file[at] = 0;
        file[at + 1] = 0;
        cases.push_back({"no endpoints", file, "the ETC1S codebooks hold 0 endpoints and 3 selectors; each needs at least 1"});
        // The file is rebuilt, so the codebook-length case does not also carry the zeroed endpoint
        // count. 0xFFFF is the 65535 bytes named in the reason.
        file = ktx2Etc1s(books, 8, 8, {{picture}});
        file[at + 4] = 0xFF; // endpoint codebook length
        file[at + 5] = 0xFF;
        cases.push_back({"codebook past the global data", file,
            "the BasisLZ endpoint codebook (65535 bytes at byte 40) passes the end of the " + std::to_string(
                etc1sfile::basisLzGlobalData(etc1sfile::globalParts(books), 4, 3, {{picture}}).size())
                + " bytes of global data"});
    }
    {
        // Over-subscribed code lengths: three 1-bit codes in the code-length code.
        etc1sfile::BitWriter endpoints;
        endpoints.bits(32, 14);
        endpoints.bits(3, 5);
        // Three 1-bit code lengths add up to 3 × 1/2 = 1.5 under the Kraft sum, which exceeds 1,
        // so no prefix code can have them.
        for (int i = 0; i < 3; ++i) {
            endpoints.bits(1, 3);
        }
        etc1sfile::GlobalParts parts = etc1sfile::globalParts(books);
        parts.endpoints = endpoints.bytes();
        ktxfile::Ktx2Fields fields;
        fields.vkFormat = 0;
        fields.width = 8;
        fields.height = 8;
        fields.scheme = ktxfile::basisLz;
        fields.colorModel = 163;
        fields.globalData = etc1sfile::basisLzGlobalData(parts, 4, 3, {{picture}});
        cases.push_back({"Huffman code lengths over-subscribed", ktxfile::ktx2File(fields, {picture.colour}),
            "ETC1S endpoint codebook: a Huffman table's code lengths are over-subscribed, not a prefix code"});
    }
    {
        // A few bytes that claim 16384x16384, refused before anything is allocated; a slice that
        // could hold its blocks but ends early is refused where it ends.
        cases.push_back({"16384x16384 from a few bytes", ktx2Etc1s(books, 16384, 16384, {{picture}}),
            "level 0 face 0: a slice of " + std::to_string(picture.colour.size())
                + " bytes cannot hold 16777216 blocks (at most 128 a byte)"});
        // A 16384x16384 picture is 4096 x 4096 = 16777216 blocks. The bare slice of 4 bytes can
        // hold at most 512 blocks at 128 a byte, so it is refused at once. The padded slice of
        // 131076 bytes clears that bound and must then fail where its data ends.
        const Bytes padded = join({picture.colour, Bytes(131072)});
        cases.push_back({"16384x16384 from a slice that ends early", ktx2Etc1s(books, 16384, 16384, {{{padded, {}}}}),
            "level 0 face 0: the ETC1S slice's 131076 bytes end before its 4096x4096 blocks"});
    }
    // Faults the headers show (the global data's parts and image descriptions, the slices'
    // sizes): the headers alone refuse them alike; codebooks and slices only a decode reads.
    const std::vector<std::string> inHeaders = {"P-frame in the first layer", "codebook past the global data",
        "16384x16384 from a few bytes"};
    // Every case must be refused by a full decode with its reason. The headers alone must refuse
    // only the cases listed in inHeaders and accept the rest.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeKtx2(c.file), nullptr);
        EXPECT_STREQ(lastLoadFailure(), c.reason.c_str());
        expectHeadersAlone(ktx::readKtx2Info, c.file,
            std::find(inHeaders.begin(), inHeaders.end(), c.name) != inHeaders.end() ? c.reason.c_str() : nullptr);
    }

    // .basis files
    etc1sfile::BasisFields fields;
    fields.width = 8;
    fields.height = 8;
    // An 8x8 single-level .basis file of 77 bytes, the base that each .basis case below cuts or
    // changes.
    const Bytes basis = etc1sfile::basisFile(fields, books, {{picture}});
    struct BasisCase {
        std::string name;
        Bytes file;
        std::string reason;
    };
    std::vector<BasisCase> basisCases = {
        {"header cut", firstBytes(basis, 40), "the .basis header ends at byte 40 of 77"},
        {"other version", [&] { Bytes b = basis; b[2] = 0x10; return b; }(), "the .basis version is 0x0010 and 0x0013 is read"},
        {"slice past the end", firstBytes(basis, basis.size() - 1),
            "the .basis slice lies at bytes " + std::to_string(basis.size() - picture.colour.size()) + " to "
                + std::to_string(basis.size()) + " and the file holds " + std::to_string(basis.size() - 1)},
    };
    fields.type = 4;
    basisCases.push_back({"volume", etc1sfile::basisFile(fields, books, {{picture}}),
        "the .basis file holds a volume texture; only 2D textures are read"});
    // Format 1 keeps the ETC1S slice bytes but reads them as UASTC. UASTC blocks are 16 bytes
    // each, so 8x8 texels take 4 blocks, which is 64 bytes.
    fields.type = 0;
    fields.format = 1;
    fields.flags = 0;
    basisCases.push_back({"UASTC slices of the wrong size", etc1sfile::basisFile(fields, books, {{picture}}),
        "the .basis UASTC slice of image 0 level 0 holds " + std::to_string(picture.colour.size())
            + " bytes and its 8x8 texels need 64"});
    for (const BasisCase& c : basisCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeBasis(c.file), nullptr);
        EXPECT_STREQ(lastLoadFailure(), c.reason.c_str());
        // For .basis files, every refusal must come from the headers alone as well.
        expectHeadersAlone(basis::readInfo, c.file, c.reason.c_str());
    }
}

// The public encoder's files against the public transcoder's pictures: ETC1S exactly.
TEST(Etc1s, CorpusMatchesTheReferenceTranscoder)
{
    // The corpus is found relative to the working directory, so the test skips when it is run from
    // anywhere else.
    const std::string folder = "../shared/corpus/basis/";
    DIR* directory = opendir((folder + "reference").c_str());
    if (directory == nullptr) {
        GTEST_SKIP() << "no corpus at " << folder << " (run from the repository root)";
    }
    std::vector<std::string> references;
    while (const dirent* entry = readdir(directory)) {
        references.push_back(entry->d_name);
    }
    closedir(directory);
    // Sorting puts each source's pictures together, so the caching below loads each source once
    // rather than once per picture.
    std::sort(references.begin(), references.end());
    // Captures the source file name, the level and the face from names such as
    // file.ktx2.level0.face0.png.
    const std::regex pattern(R"((etc1s_\w+\.(ktx2|basis))\.level(\d+)\.face(\d+)\.png)");
    std::string openName;
    std::unique_ptr<Image> image;
    std::map<std::string, int> largest;
    for (const std::string& name : references) {
        std::smatch match;
        if (!std::regex_match(name, match, pattern)) {
            continue;
        }
        SCOPED_TRACE(name);
        const std::string source = match[1];
        const int level = std::stoi(match[3]);
        const int face = std::stoi(match[4]);
        if (source != openName) {
            openName = source;
            image = loadImage((folder + source).c_str());
            ASSERT_NE(image, nullptr) << lastLoadFailure();
        }
        const std::unique_ptr<Texture> reference(loadTexture((folder + "reference/" + name).c_str()));
        ASSERT_NE(reference, nullptr) << lastLoadFailure();
        const int width = image->levelWidth(level);
        const int height = image->levelHeight(level);
        ASSERT_EQ(reference->width, width);
        ASSERT_EQ(reference->height, height);
        std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4);
        const unsigned char* stored = image->data(level, 0, face);
        ASSERT_NE(stored, nullptr);
        // A nonzero block format means ETC1 blocks to decode. Otherwise the image already holds
        // RGBA texels, as files with alpha do.
        if (image->shape().blockFormat != 0) {
            ASSERT_EQ(decodeBlockLevel({BlockFamily::etc1}, width, height, stored, rgba.data(), 4), nullptr);
        } else {
            std::copy(stored, stored + rgba.size(), rgba.begin());
        }
        // The first use of a source adds it with a difference of 0, so every source seen is
        // counted below even if it matches exactly.
        int& difference = largest[source];
        for (int y = 0; y < height; ++y) {
            // The PNG loader keeps its rows as OpenGL takes them, bottom first.
            const int referenceRow = reference->rowZeroIsTop ? y : height - 1 - y;
            for (int x = 0; x < width; ++x) {
                const std::size_t texel = static_cast<std::size_t>(y) * width + x;
                const std::size_t referenceTexel = static_cast<std::size_t>(referenceRow) * width + x;
                // Only the reference's own channels are compared, so an RGB reference leaves alpha
                // unchecked.
                for (int channel = 0; channel < reference->components; ++channel) {
                    difference = std::max(difference, std::abs(rgba[texel * 4 + channel]
                        - reference->pixels[referenceTexel * reference->components + channel]));
                }
            }
        }
    }
    // Exactly 10 sources must have reference pictures, and each must match exactly.
    EXPECT_EQ(largest.size(), 10u) << "ETC1S files with reference pictures";
    for (const auto& [source, difference] : largest) {
        std::cout << source << ": largest channel difference " << difference << "\n";
        EXPECT_EQ(difference, 0) << source;
    }
}

// An ETC1S picture where a whole-file picture keeps it, and the blocks it codes.
struct Placed {
    // Where the decoded image keeps this picture, and the blocks it was coded from. alpha is
    // compared only when the file has alpha.
    int level, layer, face, slice;
    Blocks colour;
    Blocks alpha;
};

// The file's bytes, the info its decode must report, and every picture the decode must give.
struct WholeFile {
    std::string name;
    std::string fileName;
    Bytes file;
    int depth, levels, faces, layers;
    bool alpha;
    const char* fileFormat;
    std::vector<Placed> pictures;
};

// A .basis file of `images` images of `levels` levels from 8x8, each its own blocks; the
// first `kept` of them are those a whole-file picture keeps, as layers of `faces` faces.
WholeFile basisWholeFile(const etc1sfile::Codebooks& books, std::string name, std::uint8_t type, int images, int faces,
    int levels, bool alpha, int kept, const char* fileFormat)
{
    // The kept images are read as layers of faces. For example, 12 cube images with 6 faces give 2
    // layers, and a video keeping 1 of 3 images gives 1 layer.
    WholeFile whole {std::move(name), "whole.basis", {}, 1, levels, faces, kept / faces, alpha, fileFormat, {}};
    std::vector<std::vector<Picture>> pictures;
    for (int image = 0; image < images; ++image) {
        pictures.emplace_back();
        for (int level = 0; level < levels; ++level) {
            const int size = 8 >> level;
            // The seeds are image * levels + level, so every picture of the file differs. Each
            // alpha picture is seeded 5 higher than its colour.
            const Placed placed {level, image / faces, image % faces, 0, sampleBlocks(size, size, image * levels + level),
                sampleBlocks(size, size, image * levels + level + 5)};
            pictures.back().push_back({placed.colour.slice(books), alpha ? placed.alpha.slice(books) : Bytes()});
            // Every image is written to the file, but only the first kept images are expected
            // back.
            if (image < kept) {
                whole.pictures.push_back(placed);
            }
        }
    }
    etc1sfile::BasisFields fields;
    fields.width = 8;
    fields.height = 8;
    fields.flags = alpha ? 1 | 4 : 1;
    fields.type = type;
    fields.images = images;
    whole.file = etc1sfile::basisFile(fields, books, pictures);
    return whole;
}

// A KTX 2 file of ETC1S pictures from 8x8, level by level, then layer, face and slice.
WholeFile ktx2WholeFile(const etc1sfile::Codebooks& books, std::string name, int layers, int faces, int depth,
    int levels, bool alpha, const char* fileFormat)
{
    // 0 layers means the file is not an array, yet the loops still need one layer, so whole.layers
    // is at least 1 while the file's field keeps the value given.
    WholeFile whole {std::move(name), "whole.ktx2", {}, depth, levels, faces, std::max(layers, 1), alpha, fileFormat, {}};
    std::vector<std::vector<Picture>> pictures;
    int seed = 0;
    for (int level = 0; level < levels; ++level) {
        pictures.emplace_back();
        const int size = 8 >> level;
        for (int layer = 0; layer < whole.layers; ++layer) {
            for (int face = 0; face < faces; ++face) {
                // Slices halve with each level. A volume 4 deep over 3 levels has 4, 2 and 1
                // slices. The seed advances once per picture, so no two pictures repeat.
                for (int slice = 0; slice < std::max(depth >> level, 1); ++slice, ++seed) {
                    const Placed placed {level, layer, face, slice, sampleBlocks(size, size, seed),
                        sampleBlocks(size, size, seed + 5)};
                    pictures.back().push_back({placed.colour.slice(books), alpha ? placed.alpha.slice(books) : Bytes()});
                    whole.pictures.push_back(placed);
                }
            }
        }
    }
    ktxfile::Ktx2Fields fields;
    fields.layers = static_cast<std::uint32_t>(layers);
    fields.faces = static_cast<std::uint32_t>(faces);
    fields.depth = static_cast<std::uint32_t>(depth);
    // layers, faces and depth pass through ktx2Etc1s unchanged. It overwrites only the format and
    // size fields.
    whole.file = ktx2Etc1s(books, 8, 8, pictures, fields);
    return whole;
}

// Every picture of every layer, face, slice and level, decoded straight into the picture,
// against the definition; a video's first frame alone.
TEST(Etc1s, WholeFilesGiveEveryLayerFaceSliceAndLevel)
{
    const etc1sfile::Codebooks books = sampleCodebooks();
    std::vector<WholeFile> files = {
        basisWholeFile(books, ".basis array of 3", 1, 3, 1, 2, false, 3, "Basis ETC1S, 2 levels"),
        basisWholeFile(books, ".basis array of 2 cube maps, alpha", 2, 12, 6, 1, true, 12, "Basis ETC1S, alpha, 1 level, cube map"),
        basisWholeFile(books, ".basis video: its first frame", 3, 3, 1, 2, false, 1, "Basis ETC1S, 2 levels"),
        ktx2WholeFile(books, "KTX 2 array of 2, alpha", 2, 1, 1, 2, true, "KTX 2 ETC1S, alpha, 2 levels, array of 2"),
        ktx2WholeFile(books, "KTX 2 cube map", 0, 6, 1, 2, false, "KTX 2 ETC1S, 2 levels, cube map"),
        ktx2WholeFile(books, "KTX 2 volume", 0, 1, 4, 3, false, "KTX 2 ETC1S, 3 levels, volume of 4 slices"),
    };
    // Layer 1 of a video is a P-frame: its first layer is what it gives.
    WholeFile video = ktx2WholeFile(books, "KTX 2 video: its first layer", 2, 1, 1, 1, false, "KTX 2 ETC1S, 1 level, array of 2");
    // The global data's offset, read as above. Bit 2, the same value the P-frame refusal passes as
    // image flags, is set in one byte of the global data. Only the first layer is then expected,
    // with the last picture dropped.
    const std::size_t globalData = static_cast<std::size_t>(video.file[64] | video.file[65] << 8);
    video.file[globalData + 20 + 20] |= 0x02;
    video.layers = 1;
    video.pictures.pop_back();
    files.push_back(video);

    for (const WholeFile& test : files) {
        SCOPED_TRACE(test.name);
        // Decodes the file whole and returns the image, or nullptr when it fails.
        const std::unique_ptr<Image> image = wholeFileChecked(test.file, test.fileName);
        ASSERT_NE(image, nullptr);
        const ImageInfo& info = image->info();
        EXPECT_EQ(info.width, 8);
        EXPECT_EQ(info.depth, test.depth);
        EXPECT_EQ(info.levels, test.levels);
        EXPECT_EQ(info.faces, test.faces);
        EXPECT_EQ(info.layers, test.layers);
        EXPECT_EQ(info.fileFormat, test.fileFormat);
        // Files with alpha decode to RGBA8 texels, and the others keep their ETC1 blocks.
        EXPECT_EQ(info.format, test.alpha ? "RGBA8" : "ETC1_RGB8");
        for (const Placed& placed : test.pictures) {
            SCOPED_TRACE(testing::Message() << "level " << placed.level << ", layer " << placed.layer << ", face "
                                            << placed.face << ", slice " << placed.slice);
            const int size = image->levelWidth(placed.level);
            const unsigned char* stored = image->data(placed.level, placed.layer, placed.face);
            ASSERT_NE(stored, nullptr);
            // A volume's slices follow one another within a level's data, each sliceBytes long.
            stored += static_cast<std::size_t>(placed.slice) * image->sliceBytes(placed.level);
            std::vector<unsigned char> rgba(static_cast<std::size_t>(size) * size * 4);
            if (test.alpha) {
                std::copy(stored, stored + rgba.size(), rgba.begin());
            } else {
                ASSERT_EQ(decodeBlockLevel({BlockFamily::etc1}, size, size, stored, rgba.data(), 4), nullptr);
            }
            EXPECT_EQ(texelsOffTheDefinition(rgba, books, placed.colour, test.alpha ? &placed.alpha : nullptr), 0);
        }
    }
}

// .basis UASTC arrays keep every image's blocks as stored.
TEST(Etc1s, BasisUastcArraysKeepEveryImagesBlocks)
{
    std::vector<std::vector<Picture>> pictures;
    for (int image = 0; image < 3; ++image) {
        // 8x8 UASTC is 4 blocks of 16 bytes, and its 4x4 level is one block. The noise is seeded
        // per image, so each image's blocks differ.
        pictures.push_back({{noiseBytes(4 * 16, static_cast<unsigned>(image) + 1), {}}, {noiseBytes(16, image + 9), {}}});
    }
    etc1sfile::BasisFields fields;
    fields.width = 8;
    fields.height = 8;
    fields.format = 1;
    fields.flags = 0;
    // Type 1 with 3 images must read back as an array of 3 layers, each level's blocks kept byte
    // for byte.
    fields.type = 1;
    fields.images = 3;
    const std::unique_ptr<Image> image = wholeFileChecked(etc1sfile::basisFile(fields, sampleCodebooks(), pictures), "uastc.basis");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->info().layers, 3);
    EXPECT_EQ(image->info().format, "UASTC_4x4");
    for (int layer = 0; layer < 3; ++layer) {
        for (int level = 0; level < 2; ++level) {
            const Bytes& blocks = pictures[static_cast<std::size_t>(layer)][static_cast<std::size_t>(level)].colour;
            ASSERT_EQ(image->levelBytes(level), blocks.size());
            EXPECT_TRUE(std::equal(blocks.begin(), blocks.end(), image->data(level, layer))) << layer << " " << level;
        }
    }
}

// The headers of every file of the corpus give the info of its whole decode, and each decodes
// from memory as from its file.
TEST(Etc1s, CorpusHeadersGiveTheWholeDecodesInfo)
{
    const std::string folder = "../shared/corpus/basis/";
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr) {
        GTEST_SKIP() << "no corpus at " << folder << " (run from the repository root)";
    }
    // Only names made of word characters plus one extension match, so the folder's other entries
    // are left out.
    const std::regex pattern(R"(\w+\.(ktx2|basis))");
    std::vector<std::string> names;
    while (const dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        if (std::regex_match(name, pattern)) {
            names.push_back(name);
        }
    }
    closedir(directory);
    // At least 20 files must be found, so a missing or thinned corpus does not pass with few
    // files.
    EXPECT_GE(names.size(), 20u) << "KTX 2 and .basis files in the corpus";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // wholeFileChecked does the checks. Its result is not needed here.
        wholeFileChecked(readFile(folder + name), name);
    }
}

} // namespace
