// Four threads load every format at once, good and refused files mixed, in a process that has
// loaded nothing: the first loads race to register the standard loaders, and each thread
// must see its own textures and its own reasons. Run under ThreadSanitizer in CI.
#include "BmpFile.h"
#include "DdsFile.h"
#include "EncodedImages.h"
#include "ScratchDirectory.h"
#include "TgaFile.h"

#include "CompressedTexture.h"
#include "LoaderRegistry.h"
#include "Texture.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace glintvale;
using namespace imagefiles;

namespace {

constexpr int threadCount = 4;
constexpr int rounds = 6;

std::vector<unsigned> asSamples(const Bytes& bytes)
{
    return std::vector<unsigned>(bytes.begin(), bytes.end());
}

std::vector<unsigned> paletteIndices(int count, int entries)
{
    std::vector<unsigned> indices;
    for (int i = 0; i < count; ++i) {
        indices.push_back(static_cast<unsigned>((i * 7) % entries));
    }
    return indices;
}

struct ImageFile {
    const char* name;
    Bytes bytes;
    // A good file's texture; a refused file has width 0 and the words its reason holds.
    int width;
    int height;
    int components;
    const char* reason;
};

std::vector<ImageFile> imageFiles()
{
    PngOptions rgb;
    rgb.width = 48;
    rgb.height = 40;
    rgb.colorType = 2;
    PngOptions palette;
    palette.width = 33;
    palette.height = 17;
    palette.colorType = 3;
    palette.palette = noiseBytes(3 * 16, 5);
    PngOptions interlacedGrey;
    interlacedGrey.width = 31;
    interlacedGrey.height = 29;
    interlacedGrey.interlaced = true;

    return {
        {"rgb.bmp", bmpFile(BmpHeaderFields {40, 30, 24}, {}, noiseBytes(40 * 30 * 3, 1)), 40, 30, 3, nullptr},
        {"rgba.tga", tgaFile(TgaFields {2, 32, 24, 20}, noiseBytes(24 * 20 * 4, 2)), 24, 20, 4, nullptr},
        {"dxt1.dds", ddsfile::file(ddsfile::compressed("DXT1", 32, 32), noiseBytes(8 * 8 * 8, 3)), 32, 32, 3, nullptr},
        {"rgba.dds", ddsfile::file(ddsfile::uncompressed(16, 8, ddsfile::rgb | ddsfile::alphaPixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000),
                         noiseBytes(16 * 8 * 4, 4)),
            16, 8, 4, nullptr},
        {"gradient.jpg", encodeJpeg(gradientSamples(64, 48, 3), JpegOptions {64, 48, 3}), 64, 48, 3, nullptr},
        {"grey.jpeg", encodeJpeg(gradientSamples(40, 24, 1), JpegOptions {40, 24, 1, false, true}), 40, 24, 3, nullptr},
        {"rgb.png", encodePng(asSamples(noiseBytes(48 * 40 * 3, 6)), rgb), 48, 40, 3, nullptr},
        {"palette.png", encodePng(paletteIndices(33 * 17, 16), palette), 33, 17, 3, nullptr},
        {"interlaced.png", encodePng(asSamples(noiseBytes(31 * 29, 7)), interlacedGrey), 31, 29, 1, nullptr},
        {"pixels.bmp", bmpFile(BmpHeaderFields {2, 2, 24}, {}, Bytes(12, 0)), 0, 0, 0, "the BMP pixel data ends at byte 12 of 16"},
        {"header.tga", firstBytes(tgaFile(TgaFields {2, 24, 1, 1}, {1, 2, 3}), 4), 0, 0, 0, "the TGA header ends at byte 4 of 18"},
        {"dxt2.dds", ddsfile::file(ddsfile::compressed("DXT2", 4, 4), Bytes(16, 0)), 0, 0, 0, "DDS FourCC \"DXT2\" is not supported"},
        {"signature.jpg", {'G', 'I', 'F', '8', '9', 'a'}, 0, 0, 0, "libjpeg: Not a JPEG file: starts with 0x47 0x49"},
        {"cut.png", firstBytes(encodePng(asSamples(noiseBytes(48 * 40 * 3, 6)), rgb), 300), 0, 0, 0, "the IDAT data ends at byte 300"},
        {"empty.png", {}, 0, 0, 0, "the file is empty"},
        {"picture.gif", {'G', 'I', 'F', '8', '9', 'a'}, 0, 0, 0, "no loader for the extension \"gif\""},
    };
}

// What one load left behind, copied on the thread that made it.
struct Outcome {
    std::size_t file;
    int width = 0;
    int height = 0;
    int components = 0;
    Bytes pixels;
    std::string reason;
};

Bytes pixelBytes(const Texture& texture)
{
    const auto* compressed = dynamic_cast<const CompressedTexture*>(&texture);
    const std::size_t count = compressed != nullptr
        ? static_cast<std::size_t>(compressed->dataSize)
        : static_cast<std::size_t>(texture.width) * texture.height * texture.components;
    return Bytes(texture.pixels, texture.pixels + count);
}

Outcome load(const std::vector<ImageFile>& files, std::size_t index)
{
    Outcome outcome;
    outcome.file = index;
    const std::unique_ptr<Texture> texture(loadTexture(files[index].name));
    outcome.reason = lastLoadFailure();
    if (texture) {
        outcome.width = texture->width;
        outcome.height = texture->height;
        outcome.components = texture->components;
        outcome.pixels = pixelBytes(*texture);
    }
    return outcome;
}

// Holds every thread until all have started, so that their first loads meet.
class StartLine {
public:
    void arriveAndWait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (++arrived == threadCount) {
            open.notify_all();
        }
        open.wait(lock, [this] { return arrived == threadCount; });
    }

private:
    std::mutex mutex;
    std::condition_variable open;
    int arrived = 0;
};

// Removes every line equal to `line` (newline included) from text; returns how many there were.
std::size_t removeAll(std::string& text, const std::string& line)
{
    std::size_t count = 0;
    std::size_t at = 0;
    while ((at = text.find(line, at)) != std::string::npos) {
        if (at == 0 || text[at - 1] == '\n') {
            text.erase(at, line.size());
            ++count;
        } else {
            at += line.size();
        }
    }
    return count;
}

} // namespace

TEST(ThreadedLoad, EveryThreadSeesItsOwnTexturesAndReasons)
{
    ASSERT_TRUE(loaderRegistry.empty()) << "nothing may load before this test";
    ScratchDirectory scratch;
    const std::vector<ImageFile> files = imageFiles();
    for (const ImageFile& file : files) {
        ASSERT_TRUE(writeFile(file.name, file.bytes)) << file.name;
    }

    testing::internal::CaptureStderr();
    StartLine startLine;
    std::vector<std::vector<Outcome>> outcomes(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            startLine.arriveAndWait();
            // Each thread walks the files from its own starting point, so that different
            // formats, and successes next to refusals, overlap.
            for (int round = 0; round < rounds; ++round) {
                for (std::size_t i = 0; i < files.size(); ++i) {
                    outcomes[t].push_back(load(files, (i + static_cast<std::size_t>(t) * 5 + round) % files.size()));
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const std::string messages = testing::internal::GetCapturedStderr();

    EXPECT_EQ(loaderRegistry.size(), 9u) << "the standard loaders were registered once";

    // The same files loaded again on this thread alone are what every thread must have got.
    std::vector<Outcome> alone;
    for (std::size_t i = 0; i < files.size(); ++i) {
        testing::internal::CaptureStderr();
        alone.push_back(load(files, i));
        testing::internal::GetCapturedStderr();
    }

    for (int t = 0; t < threadCount; ++t) {
        ASSERT_EQ(outcomes[t].size(), files.size() * rounds);
        for (const Outcome& outcome : outcomes[t]) {
            const ImageFile& file = files[outcome.file];
            SCOPED_TRACE("thread " + std::to_string(t) + ", " + file.name);
            EXPECT_EQ(outcome.width, file.width);
            EXPECT_EQ(outcome.height, file.height);
            EXPECT_EQ(outcome.components, file.components);
            EXPECT_EQ(outcome.pixels, alone[outcome.file].pixels);
            if (file.reason == nullptr) {
                EXPECT_EQ(outcome.reason, "") << "a success leaves no reason, whatever other threads refuse";
                EXPECT_FALSE(outcome.pixels.empty());
            } else {
                EXPECT_NE(outcome.reason.find(file.reason), std::string::npos) << "reason: " << outcome.reason;
            }
        }
    }

    // Each refused load printed its one line whole, from whichever thread made it.
    std::string unexpected = messages;
    for (const ImageFile& file : files) {
        if (file.reason == nullptr) {
            continue;
        }
        const std::string name = file.name;
        const std::string line = file.bytes.empty() ? "Cannot load \"" + name + "\"\n" : "No loader for " + name + " !!!\n";
        EXPECT_EQ(removeAll(unexpected, line), static_cast<std::size_t>(threadCount * rounds)) << line;
    }
    // The rest (the decoding libraries' own messages, a sanitizer's report) is shown as printed.
    std::fputs(unexpected.c_str(), stderr);
}
