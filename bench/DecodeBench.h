// What every decoding benchmark shares: files held in memory, our loaders and stb_image
// decoding them once per iteration, and registration as "<case>/<decoder>", the names
// bench/decode-ratios splits into case and decoder.
#pragma once

#include "ImageBytes.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <utility>

namespace glintvale {
class TextureLoader;
}

// A case's file, made on first use and kept: a case a filter leaves out never builds it.
using MakeFile = const imagefiles::Bytes& (*)();

// The MakeFile for the file `build` returns.
template <imagefiles::Bytes (*build)()>
const imagefiles::Bytes& madeOnce()
{
    static const imagefiles::Bytes file = build();
    return file;
}

using Decode = std::function<void(benchmark::State&, const imagefiles::Bytes&)>;

// Decodes the file with the loader once per iteration on up to `threads` threads (0: every
// core); a refused file ends the run with an error.
void decodeWithLoader(
    benchmark::State& state, glintvale::TextureLoader& loader, const imagefiles::Bytes& file, int threads);

// stb_image's decode once per iteration, converted to `components` channels (0: as stored).
void decodeWithStb(benchmark::State& state, const imagefiles::Bytes& file, int components);

// Registers "<caseName>/<decoder>", timed in milliseconds of the whole process's processor time
// (every thread's), with the wall-clock time beside it; the file is made before timing starts.
void registerDecoder(const std::string& caseName, const std::string& decoder, MakeFile file, Decode decode);

// Registers "<caseName>/glintvale" and "<caseName>/glintvale-1thread": our Loader on the file,
// with every core and with the caller's thread alone.
template <class Loader>
void registerGlintvale(const std::string& caseName, MakeFile file)
{
    for (const int threads : {0, 1}) {
        registerDecoder(caseName, threads == 1 ? "glintvale-1thread" : "glintvale", file,
            [threads](benchmark::State& state, const imagefiles::Bytes& bytes) {
                Loader loader;
                decodeWithLoader(state, loader, bytes, threads);
            });
    }
}

// Registers "<caseName>/stb": stb_image on the file, converted as decodeWithStb does.
void registerStb(const std::string& caseName, MakeFile file, int components);

// Registers our Loader and stb_image on the same file.
template <class Loader>
void registerGlintvaleAndStb(const std::string& caseName, MakeFile file, int stbComponents)
{
    registerGlintvale<Loader>(caseName, file);
    registerStb(caseName, file, stbComponents);
}

// Registers our Loader, stb_image and "<caseName>/<library>", the format's own library
// decoding with `decode`, on the same file.
template <class Loader>
void registerGlintvaleStbAndLibrary(
    const std::string& caseName, MakeFile file, int stbComponents, const std::string& library, Decode decode)
{
    registerGlintvaleAndStb<Loader>(caseName, file, stbComponents);
    registerDecoder(caseName, library, file, std::move(decode));
}
