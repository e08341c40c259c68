#include "png/PngFilters.h"

#include <cstdlib>
#include <cstring>

namespace {

// Each filter is written for a step known when compiling, so that the loop over the bytes of
// one pixel unrolls and the chain from pixel to pixel is all that stays serial.

template <int step>
void undoSub(const unsigned char* in, unsigned char* out, std::size_t bytes)
{
    std::size_t i = 0;
    for (; i < step && i < bytes; ++i) {
        out[i] = in[i];
    }
    for (; i + step <= bytes; i += step) {
        for (int k = 0; k < step; ++k) {
            out[i + k] = static_cast<unsigned char>(in[i + k] + out[i + k - step]);
        }
    }
    for (; i < bytes; ++i) {
        out[i] = static_cast<unsigned char>(in[i] + out[i - step]);
    }
}

void undoUp(const unsigned char* in, unsigned char* out, const unsigned char* above, std::size_t bytes)
{
    for (std::size_t i = 0; i < bytes; ++i) {
        out[i] = static_cast<unsigned char>(in[i] + above[i]);
    }
}

template <int step>
void undoAverage(const unsigned char* in, unsigned char* out, const unsigned char* above, std::size_t bytes)
{
    std::size_t i = 0;
    for (; i < step && i < bytes; ++i) {
        out[i] = static_cast<unsigned char>(in[i] + (above[i] >> 1));
    }
    for (; i + step <= bytes; i += step) {
        for (int k = 0; k < step; ++k) {
            out[i + k] = static_cast<unsigned char>(in[i + k] + ((out[i + k - step] + above[i + k]) >> 1));
        }
    }
    for (; i < bytes; ++i) {
        out[i] = static_cast<unsigned char>(in[i] + ((out[i - step] + above[i]) >> 1));
    }
}

inline unsigned char paeth(int left, int up, int upLeft)
{
    const int toLeft = std::abs(up - upLeft);
    const int toUp = std::abs(left - upLeft);
    const int toUpLeft = std::abs(left + up - 2 * upLeft);
    const int nearer = toUp <= toUpLeft ? up : upLeft;
    return static_cast<unsigned char>(toLeft <= toUp && toLeft <= toUpLeft ? left : nearer);
}

template <int step>
void undoPaeth(const unsigned char* in, unsigned char* out, const unsigned char* above, std::size_t bytes)
{
    std::size_t i = 0;
    for (; i < step && i < bytes; ++i) {
        out[i] = static_cast<unsigned char>(in[i] + above[i]);
    }
    for (; i + step <= bytes; i += step) {
        for (int k = 0; k < step; ++k) {
            out[i + k] = static_cast<unsigned char>(in[i + k] + paeth(out[i + k - step], above[i + k], above[i + k - step]));
        }
    }
    for (; i < bytes; ++i) {
        out[i] = static_cast<unsigned char>(in[i] + paeth(out[i - step], above[i], above[i - step]));
    }
}

template <int step>
bool undo(unsigned filter, const unsigned char* in, unsigned char* out, const unsigned char* above, std::size_t bytes)
{
    switch (filter) {
    case 0:
        if (out != in) {
            std::memcpy(out, in, bytes);
        }
        return true;
    case 1: undoSub<step>(in, out, bytes); return true;
    case 2: undoUp(in, out, above, bytes); return true;
    case 3: undoAverage<step>(in, out, above, bytes); return true;
    case 4: undoPaeth<step>(in, out, above, bytes); return true;
    default: return false;
    }
}

} // namespace

bool unfilterPngRow(unsigned filter, const unsigned char* in, unsigned char* out, const unsigned char* above,
    std::size_t bytes, int step)
{
    switch (step) {
    case 1: return undo<1>(filter, in, out, above, bytes);
    case 2: return undo<2>(filter, in, out, above, bytes);
    case 3: return undo<3>(filter, in, out, above, bytes);
    case 4: return undo<4>(filter, in, out, above, bytes);
    case 6: return undo<6>(filter, in, out, above, bytes);
    default: return undo<8>(filter, in, out, above, bytes);
    }
}
