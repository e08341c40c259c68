// Decodes one 2048x2048 level of BC1, BC3, BC5 and BC7 blocks to RGBA: with our decoders, with
// Mesa (glGetTexImage of the level uploaded compressed) and with Pillow (Image.frombytes with
// its "bcn" decoder, timed inside Python on blocks it has already read). Registered as
// "<case>/<decoder>", all in processor time of the whole process (Pillow's measured by Python
// and reported as manual time), which bench/blocks/block-ratios turns into ratios. Processor
// time rather than wall-clock time: the machine is shared, and a decoder that hands work to
// threads (Mesa's driver may) still pays for it.
//
// The blocks are Mesa's own encoding of a picture with ramps, edges and noise, so every
// decoder sees the modes a real encoder picks.
#include "CompressedFormats.h"

#include <GL/glew.h>
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

using namespace glintvale;

namespace {

using Bytes = std::vector<unsigned char>;

constexpr int side = 2048;
constexpr int pillowRuns = 10;

struct Case {
    const char* name;
    GLenum format;
    int blockBytes;
    const char* pillowMode;
    const char* pillowDecoder; // the arguments after "bcn", space-separated
};

const Case cases[] = {
    {"Bc1", GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 8, "RGBA", "1"},
    {"Bc3", GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 16, "RGBA", "3"},
    {"Bc5", GL_COMPRESSED_RG_RGTC2, 16, "RGB", "5 BC5"},
    {"Bc7", GL_COMPRESSED_RGBA_BPTC_UNORM, 16, "RGBA", "7 BC7"},
};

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

// Mesa's encoding of the picture, and the texture holding it left bound for glGetTexImage.
Bytes compressWithMesa(const Case& test, GLuint texture)
{
    static const Bytes source = picture();
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(test.format), side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE,
        source.data());
    Bytes blocks(static_cast<std::size_t>(side / 4) * (side / 4) * test.blockBytes);
    glGetCompressedTexImage(GL_TEXTURE_2D, 0, blocks.data());
    return blocks;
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
            made.blocks = compressWithMesa(test, made.texture);
        }
        return made;
    };
    const std::string name = test.name;

    benchmark::RegisterBenchmark((name + "/glintvale").c_str(), [test, level](benchmark::State& state) {
        const Level& made = level();
        Bytes rgba(static_cast<std::size_t>(side) * side * 4);
        for (auto _ : state) {
            decodeOurs(test, made.blocks, rgba);
            benchmark::DoNotOptimize(rgba.data());
        }
    })->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

    benchmark::RegisterBenchmark((name + "/mesa").c_str(), [level](benchmark::State& state) {
        const Level& made = level();
        glBindTexture(GL_TEXTURE_2D, made.texture);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        Bytes rgba(static_cast<std::size_t>(side) * side * 4);
        for (auto _ : state) {
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            benchmark::DoNotOptimize(rgba.data());
        }
        if (glGetError() != GL_NO_ERROR) {
            state.SkipWithError("Mesa refused the read-back");
        }
    })->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
