/*
 * Holds the timed loops behind every decoding benchmark and their registration. Each iteration
 * decodes the whole file once, either through one of our loaders reading a FileData or through
 * stb_image from memory. The first refusal ends the run with an error rather than timing failures.
 */
#include "DecodeBench.h"

#include "FileData.h"
#include "Image.h"
#include "Texture.h"
#include "TextureLoader.h"

#include <stb_image.h>

#include <utility>

using namespace glintvale;
using namespace imagefiles;

void decodeWithLoader(benchmark::State& state, TextureLoader& loader, const Bytes& file, int threads)
{
    setDecodeThreads(threads);
    FileData data("bench", file.data(), static_cast<int>(file.size()));
    for (auto _ : state) {
        // The previous load left the read position at the end; without the rewind every later
        // iteration would see an empty file.
        data.seek(0);
        Texture* texture = loader.load(&data);
        if (texture == nullptr) {
            state.SkipWithError("our loader refused the file");
            break;
        }
        benchmark::DoNotOptimize(texture->pixels);
        delete texture;
    }
    // Back to 0 (every core) so this run's thread count does not carry into later benchmarks; a
    // refusal breaks rather than returns, so this reset still runs.
    setDecodeThreads(0);
}

void decodeWithStb(benchmark::State& state, const Bytes& file, int components)
{
    for (auto _ : state) {
        int width = 0;
        int height = 0;
        int storedComponents = 0;
        unsigned char* pixels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height,
            &storedComponents, components);
        if (pixels == nullptr) {
            state.SkipWithError(stbi_failure_reason());
            break;
        }
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
}

void registerDecoder(const std::string& caseName, const std::string& decoder, MakeFile file, Decode decode)
{
    const std::string name = caseName + "/" + decoder;
    // file() is called inside the benchmark body but before decode's timed loop, so building the
    // file is never timed and a case a filter leaves out never builds it.
    benchmark::RegisterBenchmark(name.c_str(), [file, decode = std::move(decode)](benchmark::State& state) {
        decode(state, file());
    })->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
}

void registerStb(const std::string& caseName, MakeFile file, int components)
{
    registerDecoder(caseName, "stb", file, [components](benchmark::State& state, const Bytes& bytes) {
        decodeWithStb(state, bytes, components);
    });
}
