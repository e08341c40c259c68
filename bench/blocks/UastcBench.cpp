// UASTC LDR 4x4 levels of KTX 2 files given on the command line, each as: decoded to RGBA8 (the
// picture uploads show without ASTC or BPTC), repacked as ASTC 4x4, and transcoded to BC7.
// Run by bench/blocks/uastc-vs-transcoder beside the public transcoder's decode of the same
// files; usage: bench_uastc [benchmark flags] FILE.ktx2...
#include "pixels/CompressedFormats.h"
#include "CompressedTexture.h"
#include "FileData.h"
#include "Ktx2Loader.h"
#include "LoadFailure.h"
#include "blocks/BlockLevels.h"
#include "blocks/UastcBlocks.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace glintvale;

namespace {

using Bytes = std::vector<unsigned char>;

struct Level {
    int width;
    int height;
    Bytes blocks;
};

// The top level's UASTC blocks of a KTX 2 file, or an empty level with a message.
Level topLevel(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FileData file(path.c_str(), bytes.data(), static_cast<int>(bytes.size()));
    Ktx2Loader loader;
    const std::unique_ptr<Texture> texture(loader.load(&file));
    if (texture == nullptr || texture->format != uastc4x4Format) {
        std::fprintf(stderr, "%s: not a KTX 2 UASTC file (%s)\n", path.c_str(), texture ? "other format" : lastLoadFailure());
        return {0, 0, {}};
    }
    const std::size_t size = CompressedTexture::levelSize(uastc4x4Format, texture->width, texture->height);
    return {texture->width, texture->height, Bytes(texture->pixels, texture->pixels + size)};
}

void registerLevel(const std::string& name, const Level& level)
{
    const auto texels = static_cast<std::int64_t>(level.width) * level.height;
    benchmark::RegisterBenchmark(("Rgba8/" + name).c_str(), [level, texels](benchmark::State& state) {
        Bytes rgba(static_cast<std::size_t>(texels) * 4);
        for (auto _ : state) {
            decodeBlockLevel(findCompressedFormat(uastc4x4Format)->blocks, level.width, level.height,
                level.blocks.data(), rgba.data(), 4);
            benchmark::DoNotOptimize(rgba.data());
        }
        state.SetItemsProcessed(state.iterations() * texels);
    })->Unit(benchmark::kMillisecond);
    const auto transcode = [](const char* target, void (*toTarget)(const unsigned char*, std::size_t, unsigned char*)) {
        return std::make_pair(target, toTarget);
    };
    for (const auto& [target, toTarget] : {transcode("Astc", uastcLevelToAstc), transcode("Bc7", uastcLevelToBc7)}) {
        benchmark::RegisterBenchmark((std::string(target) + "/" + name).c_str(),
            [level, texels, toTarget = toTarget](benchmark::State& state) {
                Bytes out(level.blocks.size());
                for (auto _ : state) {
                    toTarget(level.blocks.data(), level.blocks.size() / 16, out.data());
                    benchmark::DoNotOptimize(out.data());
                }
                state.SetItemsProcessed(state.iterations() * texels);
            })->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const Level level = topLevel(argv[i]);
        if (level.blocks.empty()) {
            return 1;
        }
        const std::string path = argv[i];
        registerLevel(path.substr(path.find_last_of('/') + 1), level);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
