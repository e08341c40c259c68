// ETC1S decoding of one 2048x2048 level to RGBA8, from KTX 2 files our own ETC1S writer
// makes (a synthetic, valid stream: 512 endpoints, 512 selectors, every block coded). Run by
// bench/basis/etc1s-ratio, which also times the public transcoder on the same files;
// `--write-inputs DIR` writes them there.
#include "Etc1sFile.h"
#include "KtxFile.h"

#include "Ktx2Loader.h"
#include "LoaderRegistry.h"
#include "Texture.h"
#include "blocks/BlockLevels.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

using namespace glintvale;
using namespace imagefiles;

namespace {

constexpr int size = 2048;
constexpr int entries = 512;

Bytes etc1sFile(bool alpha)
{
    std::mt19937 random(7);
    etc1sfile::Codebooks books;
    books.historySize = 64; // the public transcoder refuses streams without a selector history
    for (int i = 0; i < entries; ++i) {
        books.endpoints.push_back({static_cast<int>(random() % 32), static_cast<int>(random() % 32),
            static_cast<int>(random() % 32), static_cast<int>(random() % 8)});
        books.selectors.push_back({static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
            static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random())});
    }
    const int blocks = size / 4;
    const auto slice = [&] {
        std::vector<int> endpoints;
        std::vector<int> selectors;
        for (int i = 0; i < blocks * blocks; ++i) {
            // Neighbouring blocks share nearby entries, as pictures do.
            endpoints.push_back(static_cast<int>((i / 7 + random() % 4) % entries));
            selectors.push_back(static_cast<int>(random() % entries));
        }
        return etc1sfile::slice(books, blocks, blocks, endpoints, selectors);
    };
    const etc1sfile::Picture picture = {slice(), alpha ? slice() : Bytes()};
    ktxfile::Ktx2Fields fields;
    fields.vkFormat = 0;
    fields.width = size;
    fields.height = size;
    fields.scheme = ktxfile::basisLz;
    fields.colorModel = 163;
    fields.sampleChannels = alpha ? std::vector<std::uint8_t>{0, 15} : std::vector<std::uint8_t>{0};
    fields.globalData = etc1sfile::basisLzGlobalData(etc1sfile::globalParts(books), entries, entries, {{picture}});
    return ktxfile::ktx2File(fields, {etc1sfile::basisLzLevelData({picture})});
}

// The file loaded and its top level decoded to RGBA8, as a renderer without ETC1 would.
void decodeToRgba(benchmark::State& state, bool alpha)
{
    const Bytes file = etc1sFile(alpha);
    std::vector<unsigned char> rgba(static_cast<std::size_t>(size) * size * 4);
    for (auto _ : state) {
        const std::unique_ptr<Texture> texture(
            loadTextureFromMemory(file.data(), file.size(), "bench.ktx2"));
        if (!texture) {
            state.SkipWithError("the ETC1S file did not load");
            return;
        }
        if (texture->compressed) {
            decodeBlockLevel({BlockFamily::etc1}, size, size, texture->pixels, rgba.data(), 4);
        } else {
            std::memcpy(rgba.data(), texture->pixels, rgba.size());
        }
        benchmark::DoNotOptimize(rgba.data());
    }
}

BENCHMARK_CAPTURE(decodeToRgba, etc1s, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeToRgba, etc1s_alpha, true)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write-inputs") == 0) {
        const std::string folder = argv[2];
        return writeFile(folder + "/etc1s.ktx2", etc1sFile(false)) && writeFile(folder + "/etc1s_alpha.ktx2", etc1sFile(true))
            ? 0
            : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
