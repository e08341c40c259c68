// One stored level of a KTX file read front to back, whatever the file does to it: taken in
// place, byte-swapped from a big-endian file, or inflated as a stream. Only the piece asked
// for is ever held, so a level costs the memory of what the caller keeps.
#pragma once

#include "ktx/KtxLayout.h"
#include "ktx/Supercompression.h"

#include <cstddef>
#include <memory>

namespace glintvale {

namespace ktx {

class LevelReader {
public:
    LevelReader(const Layout& layout, int level);

    // The next `size` bytes into out. False, with the reason set, when the data fails.
    bool read(unsigned char* out, std::size_t size);

    // The next `size` bytes: in the file where it holds them as they are used, else in a
    // buffer of the reader's that lasts until the next call. Null, with the reason set, when
    // the data fails.
    const unsigned char* take(std::size_t size);

    // Passes over the rest of the level. For supercompressed data that inflates and drops it,
    // in bounded memory: true only when the data ends exactly at the stated size.
    bool finish();

private:
    const Layout& layout;
    const StoredLevel& stored;
    int level;
    std::size_t position = 0;
    std::unique_ptr<LevelInflater> inflater;
    std::unique_ptr<unsigned char[]> scratch;
    std::size_t scratchSize = 0;
};

} // namespace ktx

} // namespace glintvale
