// Files read through their mapping: the same textures as from memory, and a file that shrinks
// or is rewritten while it is mapped ends in a refusal, never in SIGBUS.
#include "BmpFile.h"
#include "LoaderTestBytes.h"
#include "ScratchDirectory.h"

#include "FileData.h"
#include "LoadFailure.h"
#include "LoaderRegistry.h"
#include "Texture.h"
#include "TextureLoader.h"
#include "bmp/BmpLoader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

using namespace glintvale;
using namespace imagefiles;

namespace {

constexpr char changedReason[] = "the file changed while it was read";
// Files of 4 MiB and more are mapped; smaller ones read.
constexpr int mappedSize = 5 << 20;

Bytes noise(std::size_t count, unsigned seed)
{
    Bytes bytes(count);
    for (unsigned char& byte : bytes) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<unsigned char>(seed >> 24);
    }
    return bytes;
}

// A 24-bit BMP of side x side noise (mapped from 1200 on), every byte of whose pixel data
// shows in the texture.
Bytes noiseBmp(int side)
{
    return bmpFile(BmpHeaderFields {side, side, 24}, {}, noise(static_cast<std::size_t>(side) * side * 3, 17));
}

// The BMP loader, after the file under it is cut to half its size: the shrink lands between
// the mapping and the decode.
class ShrinkingBmpLoader : public TextureLoader {
public:
    Texture* load(FileData* file) override
    {
        EXPECT_EQ(::truncate(file->name.c_str(), file->length / 2), 0);
        return BmpLoader().load(file);
    }
};

} // namespace

TEST(MappedFile, LoadsAsFromMemory)
{
    ScratchDirectory scratch;
    for (const int side : {40, 1200}) { // read, and mapped
        SCOPED_TRACE(side);
        const Bytes file = noiseBmp(side);
        ASSERT_TRUE(writeFile("noise.bmp", file));
        const std::unique_ptr<Texture> loaded(loadTexture("noise.bmp"));
        const std::unique_ptr<Texture> fromMemory(loadTextureFromMemory(file.data(), file.size(), "noise.bmp"));
        ASSERT_NE(loaded, nullptr) << lastLoadFailure();
        ASSERT_NE(fromMemory, nullptr);
        EXPECT_EQ(pixelsOf(*loaded), pixelsOf(*fromMemory));
        const std::unique_ptr<FileData> data(openFileData("noise.bmp"));
        EXPECT_FALSE(data->changedWhileRead());
    }
}

TEST(MappedFile, PagesPastANewEndReadAsZerosAndTheChangeIsSeen)
{
    ScratchDirectory scratch;
    const Bytes bytes = noise(mappedSize, 3);
    ASSERT_TRUE(writeFile("big.bin", bytes));
    const std::unique_ptr<FileData> file(openFileData("big.bin"));
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->length, mappedSize);
    const int kept = mappedSize / 3 + 1;
    ASSERT_EQ(::truncate("big.bin", kept), 0);

    // Every byte is read, those past the new end included.
    const Bytes seen(file->data, file->data + file->length);
    EXPECT_TRUE(std::equal(seen.begin(), seen.begin() + kept, bytes.begin()));
    EXPECT_EQ(std::count(seen.begin() + kept, seen.end(), 0), mappedSize - kept);
    EXPECT_TRUE(file->changedWhileRead());
}

TEST(MappedFile, AFileCutDuringTheDecodeIsRefused)
{
    ScratchDirectory scratch;
    static ShrinkingBmpLoader shrinking;
    ASSERT_TRUE(registerLoader("shrinking", &shrinking));
    ASSERT_TRUE(writeFile("noise.shrinking", noiseBmp(1200)));
    testing::internal::CaptureStderr();
    const std::unique_ptr<Texture> texture(loadTexture("noise.shrinking"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(texture, nullptr);
    EXPECT_STREQ(lastLoadFailure(), changedReason);
}

// One thread cuts and restores the file over and over while this one loads it: each load
// gives the whole picture or a refusal, whichever moment the cut lands at.
TEST(MappedFile, LoadsRacingACuttingThreadGiveThePictureOrARefusal)
{
    ScratchDirectory scratch;
    const Bytes file = noiseBmp(1200);
    ASSERT_TRUE(writeFile("noise.bmp", file));
    const std::unique_ptr<Texture> expected(loadTextureFromMemory(file.data(), file.size(), "noise.bmp"));
    ASSERT_NE(expected, nullptr);

    std::atomic<bool> loading {true};
    std::thread cutter([&] {
        for (int round = 0; loading; ++round) {
            if (::truncate("noise.bmp", static_cast<off_t>(file.size() / (2 + round % 5))) != 0) {
                break;
            }
            writeFile("noise.bmp", file);
        }
    });
    testing::internal::CaptureStderr();
    for (int i = 0; i < 60; ++i) {
        const std::unique_ptr<Texture> texture(loadTexture("noise.bmp"));
        if (texture) {
            EXPECT_EQ(pixelsOf(*texture), pixelsOf(*expected)) << "load " << i;
        } else {
            EXPECT_NE(std::string(lastLoadFailure()), "") << "load " << i;
        }
    }
    testing::internal::GetCapturedStderr();
    loading = false;
    cutter.join();
    ASSERT_TRUE(writeFile("noise.bmp", file));
    const std::unique_ptr<Texture> afterwards(loadTexture("noise.bmp"));
    ASSERT_NE(afterwards, nullptr) << lastLoadFailure();
    EXPECT_EQ(pixelsOf(*afterwards), pixelsOf(*expected));
}

// A bus error outside the library's mappings reaches the handler the program installed first.
TEST(MappedFileDeathTest, FaultsOutsideTheMappingsGoToTheHandlerBefore)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            struct sigaction own = {};
            own.sa_handler = [](int) { _exit(7); };
            sigaction(SIGBUS, &own, nullptr);
            ScratchDirectory scratch;
            writeFile("big.bin", noise(mappedSize, 5));
            const std::unique_ptr<FileData> guarded(openFileData("big.bin")); // installs the library's handler

            writeFile("own.bin", noise(300000, 6));
            const int descriptor = ::open("own.bin", O_RDONLY);
            const auto* ownPages = static_cast<const volatile unsigned char*>(
                ::mmap(nullptr, 300000, PROT_READ, MAP_PRIVATE, descriptor, 0));
            if (ownPages == MAP_FAILED || ::truncate("own.bin", 0) != 0) {
                _exit(1);
            }
            _exit(ownPages[200000] == 0 ? 0 : 2);
        },
        testing::ExitedWithCode(7), "");
}
