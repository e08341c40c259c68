// Inflating a KTX 2 level that the file supercompresses with Zstandard or zlib, wrapped once
// so the container reader sees one call: the first bytes of the level, and whether the data
// holds what the level index states.
#pragma once

#include <cstddef>
#include <cstdint>

namespace glintvale {

namespace ktx {

enum class Scheme { zstd, zlib };

// Inflates the first `wanted` bytes of a level that states `stated` bytes (wanted <= stated)
// into out. When wanted is the whole level the data must end there. False, with the reason
// set, for data that is corrupt, ends early or inflates past the stated size.
bool inflateLevel(Scheme scheme, int level, const unsigned char* in, std::size_t inSize, unsigned char* out,
    std::size_t wanted, std::uint64_t stated);

} // namespace ktx

} // namespace glintvale
