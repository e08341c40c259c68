// Levels large enough to decode on several threads: the bands cover every row once, and the
// texels are those of the decode on the caller's thread alone, byte for byte, whatever the
// thread count, the level's size and the number of callers decoding at once.
#include "BmpFile.h"
#include "TestBytes.h"
#include "TgaFile.h"

#include "Image.h"
#include "LoaderRegistry.h"
#include "Texture.h"
#include "blocks/BlockLevels.h"
#include "blocks/LevelBands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace glintvale;
using imagefiles::Bytes;

namespace {

// Sets the decode thread count for one scope, and back to the default after.
class DecodeThreads {
public:
    explicit DecodeThreads(int count) { setDecodeThreads(count); }
    ~DecodeThreads() { setDecodeThreads(0); }
    DecodeThreads(const DecodeThreads&) = delete;
    DecodeThreads& operator=(const DecodeThreads&) = delete;
};

struct Family {
    const char* name;
    BlockFormat format;
};

const Family families[] = {
    {"BC1", {BlockFamily::bc1, false, true}},
    {"BC2", {BlockFamily::bc2}},
    {"BC3", {BlockFamily::bc3}},
    {"BC4", {BlockFamily::bc4, true}},
    {"BC5", {BlockFamily::bc5}},
    {"BC6H", {BlockFamily::bc6h, true}},
    {"BC7", {BlockFamily::bc7}},
    {"ETC1", {BlockFamily::etc1}},
    {"ETC2", {BlockFamily::etc2, false, true}},
    {"ETC2 EAC", {BlockFamily::etc2Eac}},
    {"EAC R11", {BlockFamily::eacR11}},
    {"EAC RG11", {BlockFamily::eacRg11, true}},
    {"ASTC 4x4", {BlockFamily::astc, false, false, 4, 4}},
    {"ASTC 5x4", {BlockFamily::astc, false, false, 5, 4}},
    {"ASTC 8x6", {BlockFamily::astc, false, false, 8, 6}},
    {"ASTC 12x12", {BlockFamily::astc, false, false, 12, 12}},
};

// Sizes above the banding threshold for every family, with edge blocks cut short on the right,
// the bottom or both, a single column, and a single row that cannot be split.
const std::pair<int, int> sizes[] = {{517, 523}, {512, 512}, {1, 270001}, {270001, 1}};

// Seeded noise; for ASTC every third block a void-extent block of a random colour, so that
// most of the level decodes to colours rather than the error colour and a misplaced band shows.
Bytes levelBlocks(const BlockFormat& format, int width, int height, unsigned seed)
{
    Bytes blocks = noiseBytes(levelBytes(format, width, height), seed);
    if (format.family == BlockFamily::astc) {
        // 0xDFC in the low 12 bits (void extent, LDR), no extent coordinates (all ones), then
        // red, green, blue and alpha as 16-bit values.
        const unsigned char voidExtent[8] = {0xFC, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        for (std::size_t at = 0; at < blocks.size(); at += 48) {
            std::copy(voidExtent, voidExtent + 8, blocks.begin() + static_cast<long>(at));
        }
    }
    return blocks;
}

Bytes decoded(const BlockFormat& format, int width, int height, const Bytes& blocks, int components)
{
    Bytes out(static_cast<std::size_t>(width) * height * components, 0xA5);
    decodeBlockLevel(format, width, height, blocks.data(), out.data(), components);
    return out;
}

// Rows of noise padded to four bytes, as BMP rows are.
Bytes bmpRows(int width, int height, int bitsPerPixel, unsigned seed)
{
    return noiseBytes(static_cast<std::size_t>((width * bitsPerPixel + 31) / 32 * 4) * static_cast<std::size_t>(height),
        seed);
}

} // namespace

TEST(LevelBands, BandsCoverEveryRowOnceAndSmallLevelsStayWhole)
{
    struct Case {
        int threads;
        int rows;
        std::size_t work;
        bool split; // whether the rows are decoded in more than one call
    };
    const Case cases[] = {
        {1, 512, bandedWorkThreshold * 4, false},
        {2, 512, bandedWorkThreshold - 1, false},
        {2, 512, bandedWorkThreshold, true},
        {3, 7, bandedWorkThreshold, true},
        {8, 3, bandedWorkThreshold * 100, true},
        {4, 1, bandedWorkThreshold * 100, false},
        {4, 0, bandedWorkThreshold, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.threads) + " threads, " + std::to_string(test.rows) + " rows, "
            + std::to_string(test.work) + " work");
        const DecodeThreads threads(test.threads);
        std::mutex lock;
        std::vector<int> timesDecoded(static_cast<std::size_t>(test.rows), 0);
        int calls = 0;
        decodeInBands(test.rows, test.work, [&](int first, int end) {
            const std::lock_guard<std::mutex> hold(lock);
            ++calls;
            for (int row = first; row < end; ++row) {
                ++timesDecoded[static_cast<std::size_t>(row)];
            }
        });
        EXPECT_EQ(std::count(timesDecoded.begin(), timesDecoded.end(), 1), test.rows);
        EXPECT_EQ(calls > 1, test.split) << calls << " calls";
    }
}

TEST(ParallelDecode, EveryThreadCountGivesTheSingleThreadTexels)
{
    for (const Family& family : families) {
        for (const auto& [width, height] : sizes) {
            const Bytes blocks = levelBlocks(family.format, width, height, static_cast<unsigned>(width * 7 + height));
            for (const int components : {4, 3}) {
                SCOPED_TRACE(std::string(family.name) + " " + std::to_string(width) + "x" + std::to_string(height)
                    + ", " + std::to_string(components) + " components");
                Bytes alone;
                {
                    const DecodeThreads threads(1);
                    alone = decoded(family.format, width, height, blocks, components);
                }
                ASSERT_NE(std::count(alone.begin(), alone.end(), 0xA5), static_cast<long>(alone.size()))
                    << "the decode wrote no texels";
                for (const int count : {2, 7}) {
                    const DecodeThreads threads(count);
                    EXPECT_EQ(decoded(family.format, width, height, blocks, components), alone)
                        << count << " threads";
                }
            }
        }
    }
}

// Run under ThreadSanitizer: callers on several threads, each splitting its own levels of
// several families into bands, share the decoders' state (ASTC's contexts) safely.
TEST(ParallelDecode, ManyCallersEachDecodingInParallel)
{
    const int width = 520;
    const int height = 510;
    std::vector<Bytes> blocks;
    std::vector<Bytes> expected;
    {
        const DecodeThreads threads(1);
        for (const Family& family : families) {
            blocks.push_back(levelBlocks(family.format, width, height, 11));
            expected.push_back(decoded(family.format, width, height, blocks.back(), 4));
        }
    }
    const DecodeThreads threads(3);
    constexpr int callers = 4;
    std::vector<std::vector<std::string>> mismatches(callers);
    std::vector<std::thread> running;
    for (int caller = 0; caller < callers; ++caller) {
        running.emplace_back([&, caller] {
            for (std::size_t i = 0; i < std::size(families); ++i) {
                const std::size_t index = (i + static_cast<std::size_t>(caller) * 3) % std::size(families);
                if (decoded(families[index].format, width, height, blocks[index], 4) != expected[index]) {
                    mismatches[static_cast<std::size_t>(caller)].push_back(families[index].name);
                }
            }
        });
    }
    for (std::thread& thread : running) {
        thread.join();
    }
    for (int caller = 0; caller < callers; ++caller) {
        EXPECT_TRUE(mismatches[static_cast<std::size_t>(caller)].empty())
            << "caller " << caller << " got other texels for " << mismatches[static_cast<std::size_t>(caller)].size()
            << " families, the first " << mismatches[static_cast<std::size_t>(caller)].front();
    }
}

TEST(ParallelDecode, LargeUncompressedPicturesGiveTheSingleThreadPixels)
{
    // Odd sizes above the banding threshold, rows in both orders, one of each row decoder.
    const int width = 1031;
    const int height = 1029;
    struct Case {
        const char* name;
        const char* extension;
        bool topDown;
        int bitsPerPixel;
        int paletteEntries;
        bool bitFields;   // BMP: 5-5-5 masks
        bool rightToLeft; // TGA: columns stored right to left
    };
    const Case cases[] = {
        {"BMP 8-bit palette", "bmp", false, 8, 256, false, false},
        {"BMP 4-bit palette, top-down", "bmp", true, 4, 16, false, false},
        {"BMP 24-bit", "bmp", false, 24, 0, false, false},
        {"BMP 32-bit, top-down", "bmp", true, 32, 0, false, false},
        {"BMP 16-bit fields, top-down", "bmp", true, 16, 0, true, false},
        {"TGA 8-bit colour map", "tga", false, 8, 256, false, false},
        {"TGA 24-bit, right to left", "tga", false, 24, 0, false, true},
        {"TGA 32-bit, top-down", "tga", true, 32, 0, false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto seed = static_cast<unsigned>(test.bitsPerPixel);
        Bytes file;
        if (std::string(test.extension) == "bmp") {
            imagefiles::BmpHeaderFields fields;
            fields.width = width;
            fields.height = test.topDown ? -height : height;
            fields.bitsPerPixel = static_cast<std::uint16_t>(test.bitsPerPixel);
            if (test.bitFields) {
                fields.compression = imagefiles::bmpBitFields;
                fields.masks = {0x7C00, 0x03E0, 0x001F};
            }
            file = imagefiles::bmpFile(fields, noiseBytes(static_cast<std::size_t>(test.paletteEntries) * 4, 1),
                bmpRows(width, height, test.bitsPerPixel, seed));
        } else {
            imagefiles::TgaFields fields = test.paletteEntries > 0
                ? imagefiles::tgaColourMappedFields(width, height, test.paletteEntries, 24)
                : imagefiles::TgaFields {imagefiles::tgaTrueColour, test.bitsPerPixel, width, height};
            fields.descriptor = (test.topDown ? 0x20 : 0) | (test.rightToLeft ? 0x10 : 0);
            const Bytes pixelData = noiseBytes(static_cast<std::size_t>(width) * height * test.bitsPerPixel / 8, seed);
            file = imagefiles::tgaFile(fields,
                test.paletteEntries > 0 ? imagefiles::join({noiseBytes(test.paletteEntries * 3u, 2), pixelData})
                                        : pixelData);
        }
        const std::string name = std::string("noise.") + test.extension;
        auto pixels = [&file, &name](int threads) {
            const DecodeThreads scope(threads);
            const std::unique_ptr<Texture> texture(loadTextureFromMemory(file.data(), file.size(), name.c_str()));
            return texture ? Bytes(texture->pixels,
                                 texture->pixels + static_cast<std::size_t>(texture->width) * texture->height
                                         * texture->components)
                           : Bytes();
        };
        const Bytes alone = pixels(1);
        ASSERT_FALSE(alone.empty()) << lastLoadFailure();
        for (const int count : {2, 7}) {
            EXPECT_EQ(pixels(count), alone) << count << " threads";
        }
    }
}
