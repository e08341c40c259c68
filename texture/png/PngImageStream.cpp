/*
 * Inflates the IDAT data through zlib in raw deflate mode. The constructor opens the stream, and
 * read pulls the chunks in through feed as zlib drains them, recording a state as it goes. finish
 * turns that state into success or a recorded refusal. The two zlib header bytes are passed over
 * by hand, and the Adler-32 trailer is left unread; bytesAfterEnd counts it afterwards.
 */
#include "png/PngImageStream.h"

#include "common/LoadRefusal.h"
#include "png/PngImageData.h"

#include <algorithm>
#include <climits>

namespace glintvale {

namespace {

constexpr std::size_t zlibHeaderSize = 2;
// Negative window bits make inflate read raw deflate, so feed skips the header itself and the
// checksum is left behind the stream's end.
constexpr int rawDeflateWindow = -15; // raw deflate (no zlib header or checksum), 32 kB window

} // namespace

PngImageStream::PngImageStream(const PngChunks& chunks, std::size_t size)
    : chunks(chunks)
    , size(size)
    , headerLeft(zlibHeaderSize)
{
    // When inflateInit2 fails, read returns 0 at once and finish reports out of memory; started
    // keeps inflateEnd away from a stream that was never initialised.
    if (inflateInit2(&zlib, rawDeflateWindow) == Z_OK) {
        started = true;
    } else {
        state = State::noMemory;
    }
}

PngImageStream::~PngImageStream()
{
    if (started) {
        inflateEnd(&zlib);
    }
}

// Gives zlib the next IDAT chunk's data, less what remains of the zlib header; false when
// none is left.
bool PngImageStream::feed()
{
    while (nextPiece < chunks.imageData.size()) {
        const PngDataPiece& piece = chunks.imageData[nextPiece++];
        // A one-byte first chunk holds only half the header: headerLeft carries the rest to the
        // next chunk, and a chunk the header fills entirely is passed over.
        const std::size_t skip = std::min(headerLeft, piece.size);
        headerLeft -= skip;
        if (piece.size > skip) {
            zlib.next_in = const_cast<unsigned char*>(piece.bytes + skip);
            zlib.avail_in = static_cast<uInt>(piece.size - skip);
            return true;
        }
    }
    return false;
}

std::size_t PngImageStream::read(unsigned char* out, std::size_t room)
{
    if (state != State::reading) {
        return 0;
    }
    zlib.next_out = out;
    // avail_out is a uInt, so one call writes at most UINT_MAX bytes whatever room is offered.
    zlib.avail_out = static_cast<uInt>(std::min<std::size_t>(room, UINT_MAX));
    const uInt offered = zlib.avail_out;
    while (zlib.avail_out > 0 && state == State::reading) {
        if (zlib.avail_in == 0 && !feed()) {
            state = State::damaged; // cut short
            break;
        }
        const int result = inflate(&zlib, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            state = State::ended;
        } else if (result == Z_MEM_ERROR) {
            state = State::noMemory;
        } else if (result != Z_OK) {
            state = State::damaged;
        }
    }
    const std::size_t written = offered - zlib.avail_out;
    produced += written;
    // Bytes past size still count, and the bytes of this call are dropped once the total passes
    // the limit: rows of 1000 bytes allow 2 * 1000 + 65536 = 67536.
    if (produced > pngInflatedLimit(size)) {
        state = State::overLimit;
        return 0;
    }
    return written;
}

std::size_t PngImageStream::bytesAfterEnd() const
{
    // What zlib left unread of the current chunk plus every later chunk; the Adler-32 checksum
    // must be among these bytes.
    std::size_t after = zlib.avail_in;
    for (std::size_t i = nextPiece; i < chunks.imageData.size(); ++i) {
        after += chunks.imageData[i].size;
    }
    return after;
}

bool PngImageStream::finish() const
{
    switch (state) {
    case State::ended:
        return checkPngStreamEnd(chunks, bytesAfterEnd(), produced, size);
    case State::overLimit:
        refusePngStreamOverLimit(chunks, size);
        return false;
    case State::noMemory:
        refuseLoad("out of memory for the zlib stream of the image data");
        return false;
    // damaged covers both a broken stream and one whose chunks ran out before its end.
    default:
        refusePngStreamDamaged(chunks);
        return false;
    }
}

} // namespace glintvale
