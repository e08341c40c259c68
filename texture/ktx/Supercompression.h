// Inflating a KTX 2 level that the file supercompresses with Zstandard or zlib, as a stream:
// the level comes out in pieces of the caller's choosing, so no more than a piece is held,
// and the data is checked to inflate to exactly the size the level index states.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace glintvale {

namespace ktx {

enum class Scheme { zstd, zlib };

// The most that `size` bytes of the scheme's data can inflate to: zlib codes at most 258 bytes
// in two bits, Zstandard at most a 128 KiB run in a 4-byte block.
std::uint64_t largestInflation(Scheme scheme, std::size_t size);

class LevelInflater {
public:
    LevelInflater(Scheme scheme, int level, const unsigned char* in, std::size_t inSize, std::uint64_t stated);
    ~LevelInflater();

    LevelInflater(const LevelInflater&) = delete;
    LevelInflater& operator=(const LevelInflater&) = delete;

    // The level's next `size` bytes into out. False, with the reason set, when the data is
    // corrupt or ends before them.
    bool read(unsigned char* out, std::size_t size);

    // Inflates the rest of the level in bounded memory and drops it; true when the data ends
    // exactly at the stated size (a zlib stream with its Adler-32). False, with the reason set,
    // otherwise.
    bool finish();

private:
    struct Decoder;

    bool endedEarly() const;
    bool inflatesPast() const;
    bool corrupt(const char* what) const;
    bool readZstd(unsigned char* out, std::size_t size);
    bool readZlib(unsigned char* out, std::size_t size);
    bool zstdEnds();
    bool zlibEnds();

    Scheme scheme;
    int level;
    const char* name; // "Zstandard", "zlib"
    std::uint64_t stated;
    std::uint64_t produced = 0;
    std::unique_ptr<Decoder> decoder;
};

} // namespace ktx

} // namespace glintvale
