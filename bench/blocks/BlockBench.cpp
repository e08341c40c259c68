// Decodes one 2048x2048 level of BC1, BC3, BC5, BC7, ETC2, EAC and ASTC blocks to RGBA: with
// our decoders; with Mesa (glGetTexImage of the level uploaded compressed; ETC2, EAC and ASTC,
// which Mesa decodes as they are uploaded, time the upload and the read-back); with Pillow for
// BCn (Image.frombytes with its "bcn" decoder, timed inside Python on blocks it has already
// read); and with astcenc -dl for ASTC (the decoding time it reports, on one thread).
// Registered as "<case>/<decoder>", in processor time of the whole process (Pillow's and
// astcenc's measured by themselves and reported as manual time), which
// bench/blocks/block-ratios turns into ratios. Processor
// time rather than wall-clock time: the machine is shared, and a decoder that hands work to
// threads (Mesa's driver may) still pays for it. Ours runs twice, on one thread and on every
// core; the wall-clock time of each run is reported too.
//
// The BCn blocks are Mesa's own encoding of a picture with ramps, edges and noise and the ASTC
// blocks astcenc's, so every decoder sees the modes a real encoder picks. Neither Mesa nor any
// tool here encodes ETC2 or EAC: those blocks are seeded noise, which reaches each mode about
// as often as its share of the bit patterns.
#include "pixels/CompressedFormats.h"
#include "Image.h"
#include "blocks/BlockLevels.h"

#include <GL/glew.h>
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using namespace glintvale;

namespace {

using Bytes = std::vector<unsigned char>;

constexpr int side = 2048;
constexpr int pillowRuns = 10;
constexpr int astcencRuns = 5;

enum class Source { mesa, noise, astcenc };

struct Case {
    const char* name;
    GLenum format;
    Source source;
    const char* pillowMode;    // null where Pillow has no decoder for the family
    const char* pillowDecoder; // the arguments after "bcn", space-separated
    const char* astcBlockSize; // for astcenc: "4x4"
};

const Case cases[] = {
    {"Bc1", GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, Source::mesa, "RGBA", "1", nullptr},
    {"Bc3", GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, Source::mesa, "RGBA", "3", nullptr},
    {"Bc5", GL_COMPRESSED_RG_RGTC2, Source::mesa, "RGB", "5 BC5", nullptr},
    {"Bc7", GL_COMPRESSED_RGBA_BPTC_UNORM, Source::mesa, "RGBA", "7 BC7", nullptr},
    {"Etc2", GL_COMPRESSED_RGB8_ETC2, Source::noise, nullptr, nullptr, nullptr},
    {"Etc2A8", GL_COMPRESSED_RGBA8_ETC2_EAC, Source::noise, nullptr, nullptr, nullptr},
    {"EacRg", GL_COMPRESSED_RG11_EAC, Source::noise, nullptr, nullptr, nullptr},
    {"Astc4", GL_COMPRESSED_RGBA_ASTC_4x4_KHR, Source::astcenc, nullptr, nullptr, "4x4"},
    {"Astc8", GL_COMPRESSED_RGBA_ASTC_8x8_KHR, Source::astcenc, nullptr, nullptr, "8x8"},
    {"Astc12", GL_COMPRESSED_RGBA_ASTC_12x12_KHR, Source::astcenc, nullptr, nullptr, "12x12"},
};

constexpr int footprints[14][2] = {{4, 4}, {5, 4}, {5, 5}, {6, 5}, {6, 6}, {8, 5}, {8, 6}, {8, 8}, {10, 5}, {10, 6},
    {10, 8}, {10, 10}, {12, 10}, {12, 12}};

std::size_t levelSize(const Case& test)
{
    return levelBytes(findCompressedFormat(static_cast<int>(test.format))->blocks, side, side);
}

Bytes picture()
{
    Bytes rgba;
    rgba.reserve(static_cast<std::size_t>(side) * side * 4);
    std::uint32_t state = 99;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            state = state * 1664525u + 1013904223u;
            const int noise = static_cast<int>(state >> 26);
            rgba.push_back(static_cast<unsigned char>((x / 8) & 255));
            rgba.push_back(static_cast<unsigned char>(((x / 32 + y / 32) % 2) * 200 + noise));
            rgba.push_back(static_cast<unsigned char>((y / 8) & 255));
            rgba.push_back(static_cast<unsigned char>(255 - ((x + y) / 16 & 255) / 2 - noise));
        }
    }
    return rgba;
}

const Bytes& pictureOnce()
{
    static const Bytes source = picture();
    return source;
}

// Mesa's encoding of the picture, and the texture holding it left bound for glGetTexImage.
Bytes compressWithMesa(const Case& test, GLuint texture)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(test.format), side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE,
        pictureOnce().data());
    Bytes blocks(levelSize(test));
    glGetCompressedTexImage(GL_TEXTURE_2D, 0, blocks.data());
    return blocks;
}

Bytes noiseBlocks(const Case& test)
{
    std::mt19937 noise(static_cast<unsigned>(test.format));
    Bytes blocks(levelSize(test));
    for (unsigned char& byte : blocks) {
        byte = static_cast<unsigned char>(noise());
    }
    return blocks;
}

std::string scratchPath(const Case& test, const char* extension)
{
    return "/tmp/glintvale-bench-" + std::to_string(getpid()) + "-" + test.name + extension;
}

// astcenc's encoding of the picture (through an uncompressed TGA), as the blocks of its .astc
// file; empty if astcenc could not run.
Bytes compressWithAstcenc(const Case& test)
{
    const std::string tga = scratchPath(test, ".tga");
    const std::string astc = scratchPath(test, ".astc");
    {
        std::ofstream out(tga, std::ios::binary);
        const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, side & 255, side >> 8, side & 255,
            side >> 8, 32, 0x28};
        out.write(reinterpret_cast<const char*>(header), sizeof header);
        const Bytes& rgba = pictureOnce();
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            const char bgra[4] = {static_cast<char>(rgba[i + 2]), static_cast<char>(rgba[i + 1]),
                static_cast<char>(rgba[i]), static_cast<char>(rgba[i + 3])};
            out.write(bgra, 4);
        }
    }
    const std::string command = "astcenc -cl " + tga + " " + astc + " " + test.astcBlockSize + " -fast -silent";
    Bytes blocks;
    if (std::system(command.c_str()) == 0) {
        std::ifstream in(astc, std::ios::binary);
        const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (file.size() == 16 + levelSize(test)) {
            blocks.assign(file.begin() + 16, file.end());
        }
    }
    unlink(tga.c_str());
    unlink(astc.c_str());
    return blocks;
}

// astcenc -dl's own decoding times for the blocks, one thread; empty if it could not run.
std::vector<double> astcencTimes(const Case& test, const Bytes& blocks)
{
    const std::string astc = scratchPath(test, ".astc");
    const std::string decoded = scratchPath(test, ".dds");
    {
        std::ofstream out(astc, std::ios::binary);
        const int footprint = std::atoi(test.astcBlockSize);
        const unsigned char header[16] = {0x13, 0xAB, 0xA1, 0x5C, static_cast<unsigned char>(footprint),
            static_cast<unsigned char>(footprint), 1, side & 255, side >> 8, 0, side & 255, side >> 8, 0, 1, 0, 0};
        out.write(reinterpret_cast<const char*>(header), sizeof header);
        out.write(reinterpret_cast<const char*>(blocks.data()), static_cast<std::streamsize>(blocks.size()));
    }
    std::vector<double> times;
    for (int run = 0; run < astcencRuns; ++run) {
        const std::string command = "astcenc -dl " + astc + " " + decoded + " -j 1";
        if (FILE* output = popen(command.c_str(), "r")) {
            char line[256];
            double seconds = 0;
            while (std::fgets(line, sizeof line, output) != nullptr) {
                if (std::sscanf(line, " Decoding time: %lf", &seconds) == 1) {
                    times.push_back(seconds);
                }
            }
            pclose(output);
        }
    }
    unlink(astc.c_str());
    unlink(decoded.c_str());
    return times;
}

// Our decoding of a whole level, through the walker every upload and the image tool use.
void decodeOurs(const Case& test, const Bytes& blocks, Bytes& rgba)
{
    decodeBlockLevel(findCompressedFormat(static_cast<int>(test.format))->blocks, side, side, blocks.data(),
        rgba.data(), 4);
}

// Pillow's times for the blocks, from one Python run; empty if it could not run.
std::vector<double> pillowTimes(const Case& test, const Bytes& blocks)
{
    char path[] = "/tmp/glintvale-bench-blocks-XXXXXX";
    const int descriptor = mkstemp(path);
    if (descriptor < 0) {
        return {};
    }
    const bool written = write(descriptor, blocks.data(), blocks.size()) == static_cast<ssize_t>(blocks.size());
    close(descriptor);
    std::vector<double> times;
    if (written) {
        const std::string command = std::string(GLINTVALE_PYTHON) + " " + GLINTVALE_PILLOW_TIMER + " " + path + " "
            + std::to_string(side) + " " + std::to_string(side) + " " + test.pillowMode + " " + test.pillowDecoder
            + " -n " + std::to_string(pillowRuns);
        if (FILE* output = popen(command.c_str(), "r")) {
            double seconds = 0;
            while (std::fscanf(output, "%lf", &seconds) == 1) {
                times.push_back(seconds);
            }
            pclose(output);
        }
    }
    unlink(path);
    return times;
}

void registerCase(const Case& test)
{
    // Made once, on first use: a filter that leaves the case out never compresses it.
    struct Level {
        GLuint texture = 0;
        Bytes blocks;
    };
    const std::size_t index = static_cast<std::size_t>(&test - cases);
    auto level = [test, index]() -> const Level& {
        static std::vector<Level> levels(std::size(cases));
        Level& made = levels[index];
        if (made.texture == 0) {
            glGenTextures(1, &made.texture);
            switch (test.source) {
            case Source::mesa: made.blocks = compressWithMesa(test, made.texture); break;
            case Source::noise: made.blocks = noiseBlocks(test); break;
            case Source::astcenc: made.blocks = compressWithAstcenc(test); break;
            }
        }
        return made;
    };
    const std::string name = test.name;

    // On the caller's thread alone and on every core; block-ratios reads the wall-clock time
    // beside the processor time, the only time in which threads can show.
    for (const int threads : {1, 0}) {
        const std::string decoder = threads == 1 ? "/glintvale-1thread" : "/glintvale";
        auto* registered = benchmark::RegisterBenchmark((name + decoder).c_str(), [test, level, threads](
                                                                                     benchmark::State& state) {
            const Level& made = level();
            if (made.blocks.empty()) {
                state.SkipWithError("no blocks (astcenc missing?)");
                return;
            }
            setDecodeThreads(threads);
            Bytes rgba(static_cast<std::size_t>(side) * side * 4);
            for (auto _ : state) {
                decodeOurs(test, made.blocks, rgba);
                benchmark::DoNotOptimize(rgba.data());
            }
            setDecodeThreads(0);
        });
        registered->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
    }

    benchmark::RegisterBenchmark((name + "/mesa").c_str(), [test, level](benchmark::State& state) {
        const Level& made = level();
        if (made.blocks.empty()) {
            state.SkipWithError("no blocks (astcenc missing?)");
            return;
        }
        glBindTexture(GL_TEXTURE_2D, made.texture);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        Bytes rgba(static_cast<std::size_t>(side) * side * 4);
        const bool decodesOnUpload = test.source != Source::mesa;
        for (auto _ : state) {
            if (decodesOnUpload) {
                glCompressedTexImage2D(GL_TEXTURE_2D, 0, test.format, side, side, 0,
                    static_cast<GLsizei>(made.blocks.size()), made.blocks.data());
            }
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            benchmark::DoNotOptimize(rgba.data());
        }
        if (glGetError() != GL_NO_ERROR) {
            state.SkipWithError("Mesa refused the read-back");
        }
    })->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

    if (test.astcBlockSize != nullptr) {
        benchmark::RegisterBenchmark((name + "/astcenc").c_str(), [test, level](benchmark::State& state) {
            const std::vector<double> times = astcencTimes(test, level().blocks);
            if (times.size() != astcencRuns) {
                state.SkipWithError("astcenc -dl did not run");
                return;
            }
            std::size_t run = 0;
            for (auto _ : state) {
                state.SetIterationTime(times[run++]);
            }
        })->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(astcencRuns);
    }
    if (test.pillowMode == nullptr) {
        return;
    }
    benchmark::RegisterBenchmark((name + "/pillow").c_str(), [test, level](benchmark::State& state) {
        const std::vector<double> times = pillowTimes(test, level().blocks);
        if (times.size() != pillowRuns) {
            state.SkipWithError("Pillow's timer did not run (python3-pil missing?)");
            return;
        }
        std::size_t run = 0;
        for (auto _ : state) {
            state.SetIterationTime(times[run++]);
        }
    })->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(pillowRuns);
}

// One tiny level of each ASTC footprint in turn, as a program loading a mix of small textures
// does, after a first round: what a round costs beyond the decoding is the decoder's set-up for
// each footprint that was not kept from the round before.
void decodeMixedFootprints(benchmark::State& state)
{
    const std::vector<unsigned char> blocks(16, 0);
    std::vector<unsigned char> rgba(12 * 12 * 4);
    auto round = [&] {
        for (const auto& footprint : footprints) {
            const BlockFormat format {BlockFamily::astc, false, false, footprint[0], footprint[1]};
            decodeBlockLevel(format, footprint[0], footprint[1], blocks.data(), rgba.data(), 4);
            benchmark::DoNotOptimize(rgba.data());
        }
    };
    round();
    for (auto _ : state) {
        round();
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "bench_blocks needs an X display: run it through bench/blocks/block-ratios.\n");
        return 1;
    }
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA);
    glutInitWindowSize(64, 64);
    glutCreateWindow("glintvale block bench");
    if (glewInit() != GLEW_OK) {
        std::fprintf(stderr, "glewInit failed\n");
        return 1;
    }
    for (const Case& test : cases) {
        registerCase(test);
    }
    benchmark::RegisterBenchmark("AstcMixed/glintvale-1thread", decodeMixedFootprints)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
