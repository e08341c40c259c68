// Uncompressed 2048x2048 files loaded through loadTexture, the file read included, beside a
// memcpy of the picture's bytes: how close each path comes to the speed of memory. The files
// are written once under a temporary folder (so the page cache holds them) and each case
// loads its file once before timing. The file read alone is timed too, being the share of a
// load no decoder can avoid. Loads run on one thread (processor time) and on every core
// (wall-clock time). bench/load-ratios prints each as a multiple of the memcpy.
#include "BmpFile.h"
#include "DdsFile.h"
#include "FileData.h"
#include "Image.h"
#include "ImageBytes.h"
#include "LoaderRegistry.h"
#include "TgaFile.h"
#include "Texture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace glintvale;
using namespace imagefiles;

namespace {

constexpr int side = 2048;
constexpr std::size_t pixelCount = static_cast<std::size_t>(side) * side;

// Bytes with no runs or pattern a decoder could take a shortcut on.
Bytes noise(std::size_t count, unsigned seed)
{
    Bytes bytes(count);
    for (unsigned char& byte : bytes) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<unsigned char>(seed >> 24);
    }
    return bytes;
}

struct Case {
    const char* name;
    const char* extension;
    int components; // of the loaded picture
    Bytes (*build)();
};

const Case cases[] = {
    {"Bmp24", "bmp", 3, [] { return bmpFile(BmpHeaderFields {side, side, 24}, {}, noise(pixelCount * 3, 1)); }},
    {"Bmp32", "bmp", 4, [] { return bmpFile(BmpHeaderFields {side, side, 32}, {}, noise(pixelCount * 4, 2)); }},
    {"Bmp8", "bmp", 3, [] { return bmpFile(BmpHeaderFields {side, side, 8}, noise(256 * 4, 3), noise(pixelCount, 4)); }},
    {"Tga24", "tga", 3, [] { return tgaFile(TgaFields {tgaTrueColour, 24, side, side}, noise(pixelCount * 3, 5)); }},
    {"Tga32", "tga", 4, [] { return tgaFile(TgaFields {tgaTrueColour, 32, side, side}, noise(pixelCount * 4, 6)); }},
    {"Tga8", "tga", 3,
        [] { return tgaFile(tgaColourMappedFields(side, side, 256, 24), join({noise(256 * 3, 8), noise(pixelCount, 9)})); }},
    {"Dds32", "dds", 4,
        [] {
            return ddsfile::file(ddsfile::uncompressed(side, side, ddsfile::rgb | ddsfile::alphaPixels, 32, 0xFF0000, 0xFF00, 0xFF,
                                 0xFF000000),
                noise(pixelCount * 4, 7));
        }},
};

// The folder the files live in for the whole run, removed at exit.
class FileFolder {
public:
    FileFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "glintvale-load-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path = pattern;
        }
    }

    ~FileFolder()
    {
        if (!path.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }

    FileFolder(const FileFolder&) = delete;
    FileFolder& operator=(const FileFolder&) = delete;

    // Writes the case's file on first use; empty when it cannot be written.
    std::string fileFor(const Case& loadCase)
    {
        if (path.empty()) {
            return {};
        }
        const std::string name = (path / (std::string(loadCase.name) + "." + loadCase.extension)).string();
        if (!std::filesystem::exists(name) && !writeFile(name, loadCase.build())) {
            return {};
        }
        return name;
    }

private:
    std::filesystem::path path;
};

FileFolder folder;

void load(benchmark::State& state, const Case& loadCase, int threads)
{
    setDecodeThreads(threads);
    const std::string file = folder.fileFor(loadCase);
    std::unique_ptr<Texture> warmUp(file.empty() ? nullptr : loadTexture(file.c_str()));
    if (!warmUp) {
        state.SkipWithError(("cannot write or load " + file + ": " + lastLoadFailure()).c_str());
        return;
    }
    warmUp.reset();
    for (auto _ : state) {
        std::unique_ptr<Texture> texture(loadTexture(file.c_str()));
        if (!texture) {
            state.SkipWithError(("refused " + file + ": " + lastLoadFailure()).c_str());
            break;
        }
        benchmark::DoNotOptimize(texture->pixels);
    }
    setDecodeThreads(0);
}

// The file read alone, as loadTexture does it: the part of a load no decoder can avoid.
void read(benchmark::State& state, const Case& loadCase)
{
    const std::string file = folder.fileFor(loadCase);
    for (auto _ : state) {
        std::unique_ptr<FileData> data(file.empty() ? nullptr : openFileData(file));
        if (!data || data->length <= 0) {
            state.SkipWithError(("cannot read " + file).c_str());
            break;
        }
        benchmark::DoNotOptimize(data->data);
    }
}

// The picture's bytes from one warm buffer to another.
void copy(benchmark::State& state, const Case& loadCase)
{
    const std::size_t bytes = pixelCount * loadCase.components;
    std::vector<unsigned char> source(bytes, 1);
    std::vector<unsigned char> destination(bytes, 2);
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), bytes);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
}

[[maybe_unused]] const bool registered = [] {
    for (const Case& loadCase : cases) {
        const std::string name = loadCase.name;
        // On one thread in processor time; on every core in wall-clock time.
        benchmark::RegisterBenchmark((name + "/loadTexture-1thread").c_str(), load, loadCase, 1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/loadTexture").c_str(), load, loadCase, 0)
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime();
        benchmark::RegisterBenchmark((name + "/fileRead").c_str(), read, loadCase)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/memcpy").c_str(), copy, loadCase)->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
