/*
 * Inflates one supercompressed KTX 2 level through Zstandard or zlib, never past the level's
 * stated size. read hands out successive pieces and adds each to produced; finish drops the rest
 * in fixed pieces and then checks that the stream ends exactly there. The Decoder keeps the
 * library state between calls, so calls on one object must come in stream order. Each failure
 * records its reason through refuseLoad and returns false.
 */
#include "ktx/Supercompression.h"

#include "common/LoadRefusal.h"

#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <climits>
#include <new>

namespace glintvale {

namespace ktx {

namespace {

// 258 bytes from two bits means four codes per input byte: 4 × 258 = 1032.
constexpr std::uint64_t zlibLargestRatio = 1032;
// A 128 KiB run from a 4-byte block: 131072 / 4 = 32768 bytes per input byte.
constexpr std::uint64_t zstdLargestRatio = (128 << 10) / 4;
// The piece of a level that finish() inflates at a time.
constexpr std::size_t dropPiece = 1 << 20;

} // namespace

std::uint64_t largestInflation(Scheme scheme, std::size_t size)
{
    // Example: 1000 bytes of zlib data can inflate to at most 1,032,000 bytes.
    return (scheme == Scheme::zstd ? zstdLargestRatio : zlibLargestRatio) * size;
}

struct LevelInflater::Decoder {
    ZSTD_DCtx* zstd = nullptr;
    ZSTD_inBuffer input {};
    bool frameOpen = true; // the last Zstandard call left a frame unfinished
    z_stream zlib {};
    bool zlibReady = false;
    bool streamEnded = false; // zlib's end, its Adler-32 checked

    ~Decoder()
    {
        // ZSTD_freeDCtx accepts null, so a failed ZSTD_createDCtx needs no check; inflateEnd runs
        // only after inflateInit succeeded.
        ZSTD_freeDCtx(zstd);
        if (zlibReady) {
            inflateEnd(&zlib);
        }
    }
};

LevelInflater::LevelInflater(Scheme scheme, int level, const unsigned char* in, std::size_t inSize, std::uint64_t stated)
    : scheme(scheme)
    , level(level)
    , name(scheme == Scheme::zstd ? "Zstandard" : "zlib")
    , stated(stated)
    , decoder(new (std::nothrow) Decoder)
{
    // A failed allocation leaves decoder null and the constructor still returns; read reports it
    // as out of memory.
    if (!decoder) {
        return;
    }
    if (scheme == Scheme::zstd) {
        decoder->zstd = ZSTD_createDCtx();
        decoder->input = {in, inSize, 0};
        return;
    }
    decoder->zlib.next_in = const_cast<unsigned char*>(in);
    decoder->zlib.avail_in = static_cast<uInt>(std::min<std::size_t>(inSize, UINT_MAX));
    decoder->zlibReady = inflateInit(&decoder->zlib) == Z_OK;
}

LevelInflater::~LevelInflater() = default;

bool LevelInflater::endedEarly() const
{
    refuseLoad("the %s data of KTX 2 level %d ends after %llu of its %llu bytes", name, level,
        static_cast<unsigned long long>(produced), static_cast<unsigned long long>(stated));
    return false;
}

bool LevelInflater::inflatesPast() const
{
    refuseLoad("the %s data of KTX 2 level %d inflates past its stated %llu bytes", name, level,
        static_cast<unsigned long long>(stated));
    return false;
}

bool LevelInflater::corrupt(const char* what) const
{
    refuseLoad("the %s data of KTX 2 level %d is corrupt: %s", name, level, what);
    return false;
}

bool LevelInflater::read(unsigned char* out, std::size_t size)
{
    if (!decoder || (scheme == Scheme::zstd ? decoder->zstd == nullptr : !decoder->zlibReady)) {
        refuseLoad("out of memory for a %s decoder", name);
        return false;
    }
    // Keeps produced at most stated: with 100 stated and 96 produced, a request for 8 bytes is
    // refused before anything is inflated.
    if (size > stated - produced) {
        return inflatesPast();
    }
    return scheme == Scheme::zstd ? readZstd(out, size) : readZlib(out, size);
}

bool LevelInflater::readZstd(unsigned char* out, std::size_t size)
{
    ZSTD_outBuffer output {out, size, 0};
    while (output.pos < size) {
        const std::size_t written = output.pos;
        const std::size_t taken = decoder->input.pos;
        // The result is 0 once a frame is fully decoded and flushed, which frameOpen records for
        // zstdEnds.
        const std::size_t result = ZSTD_decompressStream(decoder->zstd, &output, &decoder->input);
        if (ZSTD_isError(result)) {
            return corrupt(ZSTD_getErrorName(result));
        }
        decoder->frameOpen = result != 0;
        // Neither side moved, so the input has run out; produced takes the partial bytes so the
        // refusal says how far the level got.
        if (output.pos == written && decoder->input.pos == taken) {
            produced += output.pos;
            return endedEarly();
        }
    }
    produced += size;
    return true;
}

bool LevelInflater::readZlib(unsigned char* out, std::size_t size)
{
    z_stream& stream = decoder->zlib;
    std::size_t done = 0;
    while (done < size) {
        if (decoder->streamEnded) {
            produced += done;
            return endedEarly();
        }
        // avail_out is a uInt, so a large request is inflated in pieces of at most 1 GiB.
        const std::size_t piece = std::min<std::size_t>(size - done, 1u << 30);
        stream.next_out = out + done;
        stream.avail_out = static_cast<uInt>(piece);
        const int result = inflate(&stream, Z_NO_FLUSH);
        done += piece - stream.avail_out;
        if (result == Z_STREAM_END) {
            decoder->streamEnded = true;
        } else if (result == Z_BUF_ERROR) {
            produced += done;
            return endedEarly();
        } else if (result != Z_OK) {
            return corrupt(stream.msg != nullptr ? stream.msg : "inflate failed");
        }
    }
    produced += size;
    return true;
}

bool LevelInflater::finish()
{
    // One 1 MiB buffer serves every piece, so checking a level of any size costs the same memory.
    const std::unique_ptr<unsigned char[]> scratch(new (std::nothrow) unsigned char[dropPiece]);
    if (!scratch) {
        refuseLoad("out of memory for %zu bytes of a KTX 2 level", dropPiece);
        return false;
    }
    // Each successful read advances produced by its size, so the loop stops at stated or at the
    // first failure.
    while (produced < stated) {
        if (!read(scratch.get(), static_cast<std::size_t>(std::min<std::uint64_t>(stated - produced, dropPiece)))) {
            return false;
        }
    }
    return scheme == Scheme::zstd ? zstdEnds() : zlibEnds();
}

// After the stated bytes: the frame (and any that follow) must end without another byte.
bool LevelInflater::zstdEnds()
{
    ZSTD_inBuffer& input = decoder->input;
    while (decoder->frameOpen || input.pos < input.size) {
        unsigned char extra = 0;
        // A one-byte window is enough to catch any byte past the stated size.
        ZSTD_outBuffer output {&extra, 1, 0};
        const std::size_t taken = input.pos;
        const std::size_t result = ZSTD_decompressStream(decoder->zstd, &output, &input);
        if (ZSTD_isError(result)) {
            return corrupt(ZSTD_getErrorName(result));
        }
        if (output.pos != 0) {
            return inflatesPast();
        }
        decoder->frameOpen = result != 0;
        // No input was consumed and the frame is still open, so the data stops inside it.
        if (input.pos == taken && decoder->frameOpen) {
            refuseLoad("the Zstandard data of KTX 2 level %d ends inside its frame", level);
            return false;
        }
    }
    return true;
}

// After the stated bytes: the stream must end there, its Adler-32 checksum read and right.
bool LevelInflater::zlibEnds()
{
    z_stream& stream = decoder->zlib;
    while (!decoder->streamEnded) {
        unsigned char extra = 0;
        stream.next_out = &extra;
        stream.avail_out = 1;
        const int result = inflate(&stream, Z_NO_FLUSH);
        // The one-byte window was filled, so the stream holds more than the stated bytes.
        if (stream.avail_out == 0) {
            return inflatesPast();
        }
        // With inflateInit's zlib wrapper, Z_STREAM_END comes only after the Adler-32 trailer is
        // read and matched.
        if (result == Z_STREAM_END) {
            decoder->streamEnded = true;
        } else if (result == Z_BUF_ERROR) {
            refuseLoad("the zlib data of KTX 2 level %d ends before its stream ends with the Adler-32 checksum", level);
            return false;
        } else if (result != Z_OK) {
            return corrupt(stream.msg != nullptr ? stream.msg : "inflate failed");
        }
    }
    return true;
}

} // namespace ktx

} // namespace glintvale
