// The zlib stream of a PNG file's image data inflated a piece at a time with zlib, straight
// from the IDAT chunks, so that no buffer the size of the image is needed. The rules are those
// of inflating in one call: the zlib header is checked beforehand (checkPngImageDataStart) and
// not by zlib, so matches may reach back a full 32 kB whatever window it declares; the surplus
// past the rows is inflated and counted, not kept.
#pragma once

#include "png/PngChunks.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>

namespace glintvale {

class PngImageStream {
public:
    // `size` is the bytes the rows need.
    PngImageStream(const PngChunks& chunks, std::size_t size);
    ~PngImageStream();
    PngImageStream(const PngImageStream&) = delete;
    PngImageStream& operator=(const PngImageStream&) = delete;

    // Inflates up to `room` bytes into `out` and returns how many it wrote: 0 once the stream
    // has ended, failed, or gone past the bytes allowed.
    std::size_t read(unsigned char* out, std::size_t room);

    // After read has given 0: whether the stream ended whole, with its checksum's bytes after
    // it and at least the bytes the rows need; false with the reason recorded.
    bool finish() const;

private:
    enum class State { reading, ended, damaged, overLimit, noMemory };

    bool feed();
    std::size_t bytesAfterEnd() const;

    const PngChunks& chunks;
    std::size_t size;
    z_stream zlib {};
    bool started = false;
    State state = State::reading;
    std::size_t nextPiece = 0;
    std::size_t headerLeft; // bytes of the zlib header not yet passed over
    std::uint64_t produced = 0;
};

} // namespace glintvale
