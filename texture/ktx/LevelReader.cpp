/*
 * Hands out a level's bytes in the order callers ask for them. A plain level is read from the
 * stored data at a running position, a big-endian one is byte-swapped element by element on the
 * way out, and a supercompressed one goes through a LevelInflater. take points into the file when
 * nothing needs changing, and otherwise fills a scratch buffer through read.
 */
#include "ktx/LevelReader.h"

#include "common/LoadRefusal.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace glintvale {

namespace ktx {

LevelReader::LevelReader(const Layout& layout, int level)
    : layout(layout)
    , stored(layout.stored[static_cast<std::size_t>(level)])
    , level(level)
{
    if (layout.supercompression != nullptr) {
        // Made with nothrow new, so an allocation failure is not reported here but by the first
        // read.
        inflater.reset(new (std::nothrow) LevelInflater(layout.scheme, level, stored.data, stored.length, stored.stated));
    }
}

bool LevelReader::read(unsigned char* out, std::size_t size)
{
    if (layout.supercompression != nullptr) {
        if (!inflater) {
            refuseLoad("out of memory for a %s decoder", layout.supercompression);
            return false;
        }
        return inflater->read(out, size);
    }
    // The container reader checked that the level holds every image it states.
    const unsigned char* from = stored.data + position;
    position += size;
    // For example, with 2-byte elements from a big-endian file each pair is written reversed, its
    // bytes swapped.
    const int element = layout.bigEndian ? layout.format.elementBytes : 1;
    if (element == 1) {
        std::memcpy(out, from, size);
        return true;
    }
    for (std::size_t at = 0; at + element <= size; at += element) {
        std::reverse_copy(from + at, from + at + element, out + at);
    }
    return true;
}

const unsigned char* LevelReader::take(std::size_t size)
{
    if (layout.supercompression == nullptr && (!layout.bigEndian || layout.format.elementBytes == 1)) {
        const unsigned char* from = stored.data + position;
        position += size;
        return from;
    }
    // The scratch buffer only grows, so rows of equal size allocate once; each call overwrites
    // what the previous take returned.
    if (scratchSize < size) {
        scratch.reset(new (std::nothrow) unsigned char[size]);
        scratchSize = scratch ? size : 0;
        if (!scratch) {
            return refuseLoad("out of memory for %zu bytes of KTX level %d", size, level);
        }
    }
    return read(scratch.get(), size) ? scratch.get() : nullptr;
}

bool LevelReader::finish()
{
    return !inflater || inflater->finish();
}

} // namespace ktx

} // namespace glintvale
