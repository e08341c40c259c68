#include "ktx/Supercompression.h"

#include "common/LoadRefusal.h"

#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace glintvale {

namespace ktx {

namespace {

bool endedEarly(const char* name, int level, std::size_t got, std::uint64_t stated)
{
    refuseLoad("the %s data of KTX 2 level %d ends after %zu of its %llu bytes", name, level, got,
        static_cast<unsigned long long>(stated));
    return false;
}

bool inflatesPast(const char* name, int level, std::uint64_t stated)
{
    refuseLoad("the %s data of KTX 2 level %d inflates past its stated %llu bytes", name, level,
        static_cast<unsigned long long>(stated));
    return false;
}

bool inflateZstd(int level, const unsigned char* in, std::size_t inSize, unsigned char* out, std::size_t wanted,
    std::uint64_t stated)
{
    if (wanted == stated) {
        // The whole level: decoded in place, and a frame that holds more is refused by zstd.
        const std::size_t size = ZSTD_decompress(out, wanted, in, inSize);
        if (ZSTD_getErrorCode(size) == ZSTD_error_dstSize_tooSmall) {
            return inflatesPast("Zstandard", level, stated);
        }
        if (ZSTD_isError(size)) {
            refuseLoad("the Zstandard data of KTX 2 level %d is corrupt: %s", level, ZSTD_getErrorName(size));
            return false;
        }
        return size == wanted || endedEarly("Zstandard", level, size, stated);
    }
    const std::unique_ptr<ZSTD_DCtx, std::size_t (*)(ZSTD_DCtx*)> context(ZSTD_createDCtx(), ZSTD_freeDCtx);
    if (!context) {
        refuseLoad("out of memory for a Zstandard decoder");
        return false;
    }
    ZSTD_inBuffer input {in, inSize, 0};
    ZSTD_outBuffer output {out, wanted, 0};
    while (output.pos < wanted) {
        const std::size_t before = output.pos;
        const std::size_t result = ZSTD_decompressStream(context.get(), &output, &input);
        if (ZSTD_isError(result)) {
            refuseLoad("the Zstandard data of KTX 2 level %d is corrupt: %s", level, ZSTD_getErrorName(result));
            return false;
        }
        if (output.pos == before && input.pos == input.size) {
            return endedEarly("Zstandard", level, output.pos, stated);
        }
    }
    return true;
}

bool inflateZlib(int level, const unsigned char* in, std::size_t inSize, unsigned char* out, std::size_t wanted,
    std::uint64_t stated)
{
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK) {
        refuseLoad("out of memory for a zlib decoder");
        return false;
    }
    const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&stream, inflateEnd);
    stream.next_in = const_cast<unsigned char*>(in);
    stream.avail_in = static_cast<uInt>(std::min<std::size_t>(inSize, UINT_MAX));
    std::size_t done = 0;
    int result = Z_OK;
    while (done < wanted) {
        const std::size_t chunk = std::min<std::size_t>(wanted - done, 1u << 30);
        stream.next_out = out + done;
        stream.avail_out = static_cast<uInt>(chunk);
        result = inflate(&stream, Z_NO_FLUSH);
        done += chunk - stream.avail_out;
        if (result == Z_STREAM_END || (result == Z_BUF_ERROR && stream.avail_out != 0)) {
            break;
        }
        if (result != Z_OK && result != Z_BUF_ERROR) {
            refuseLoad("the zlib data of KTX 2 level %d is corrupt: %s", level,
                stream.msg != nullptr ? stream.msg : "inflate failed");
            return false;
        }
    }
    if (done < wanted) {
        return endedEarly("zlib", level, done, stated);
    }
    if (wanted == stated && result != Z_STREAM_END) {
        unsigned char extra = 0;
        stream.next_out = &extra;
        stream.avail_out = 1;
        inflate(&stream, Z_NO_FLUSH);
        if (stream.avail_out == 0) {
            return inflatesPast("zlib", level, stated);
        }
    }
    return true;
}

} // namespace

bool inflateLevel(Scheme scheme, int level, const unsigned char* in, std::size_t inSize, unsigned char* out,
    std::size_t wanted, std::uint64_t stated)
{
    return scheme == Scheme::zstd ? inflateZstd(level, in, inSize, out, wanted, stated)
                                  : inflateZlib(level, in, inSize, out, wanted, stated);
}

} // namespace ktx

} // namespace glintvale
