#include "png/PngFilters.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>

namespace glintvale {

#endif

namespace {

// Each filter is written for a step known when compiling: the bytes of one pixel unroll into
// independent chains, and the pixel to the left and the one above it stay in registers, so
// the chain from pixel to pixel is all that stays serial (a store and a reload of the byte
// just written would add the store-forwarding delay to every pixel).

struct Sub {
    static unsigned char predict(unsigned left, unsigned, unsigned) { return static_cast<unsigned char>(left); }
};

struct Average {
    static unsigned char predict(unsigned left, unsigned up, unsigned) { return static_cast<unsigned char>((left + up) >> 1); }
};

// Paeth's choice rewritten so that the byte to the left enters late: with t = 3 upLeft - left
// - up, the predictor is the larger of left and up when t is at most the smaller, the smaller
// when the larger is at most t, and upLeft otherwise; ties fall as in the format's own
// definition (a test checks every triple).
struct Paeth {
    static unsigned char predict(unsigned left, unsigned up, unsigned upLeft)
    {
        const int threshold = 3 * static_cast<int>(upLeft) - static_cast<int>(left) - static_cast<int>(up);
        const int low = static_cast<int>(left < up ? left : up);
        const int high = static_cast<int>(left < up ? up : left);
        const int ifNotLow = high <= threshold ? low : static_cast<int>(upLeft);
        return static_cast<unsigned char>(threshold <= low ? high : ifNotLow);
    }
};

// `bytes` is a whole number of steps: filters of a step over 1 only meet whole pixels.
template <int step, class Filter>
void undoByPixel(const unsigned char* in, unsigned char* out, const unsigned char* above, std::size_t bytes)
{
    unsigned left[step] = {};
    unsigned upLeft[step] = {};
    for (std::size_t i = 0; i < bytes; i += step) {
        for (int k = 0; k < step; ++k) {
            const unsigned up = above[i + k];
            const unsigned char value = static_cast<unsigned char>(in[i + k] + Filter::predict(left[k], up, upLeft[k]));
            out[i + k] = value;
            left[k] = value;
            upLeft[k] = up;
        }
    }
}

#if defined(__SSE2__)
// Pixels of 3 to 8 bytes go through one 16-bit lane per byte: the filters' sums and distances
// fit, every byte of the pixel is predicted by the same few instructions, and the serial chain
// is one short sequence per pixel. Pixels are read and written at their exact size, so a row
// may be unfiltered in place and nothing past it is touched.
// The pixel's bytes as one integer, assembled from loads of 8, 4, 2 and 1 bytes: staging them
// in memory first would stall every pixel on store forwarding.
template <int step>
unsigned long long readPixel(const unsigned char* bytes)
{
    static_assert(step == 3 || step == 4 || step == 6 || step == 8, "pixels of 3, 4, 6 or 8 bytes");
    if constexpr (step == 8) {
        unsigned long long word;
        std::memcpy(&word, bytes, 8);
        return word;
    } else if constexpr (step == 4) {
        std::uint32_t word;
        std::memcpy(&word, bytes, 4);
        return word;
    } else if constexpr (step == 6) {
        std::uint32_t low;
        std::uint16_t high;
        std::memcpy(&low, bytes, 4);
        std::memcpy(&high, bytes + 4, 2);
        return low | (static_cast<unsigned long long>(high) << 32);
    } else {
        std::uint16_t low;
        std::memcpy(&low, bytes, 2);
        return low | (static_cast<unsigned long long>(bytes[2]) << 16);
    }
}

template <int step>
void writePixel(unsigned char* bytes, unsigned long long word)
{
    if constexpr (step == 8) {
        std::memcpy(bytes, &word, 8);
    } else if constexpr (step == 4) {
        const std::uint32_t low = static_cast<std::uint32_t>(word);
        std::memcpy(bytes, &low, 4);
    } else if constexpr (step == 6) {
        const std::uint32_t low = static_cast<std::uint32_t>(word);
        const std::uint16_t high = static_cast<std::uint16_t>(word >> 32);
        std::memcpy(bytes, &low, 4);
        std::memcpy(bytes + 4, &high, 2);
    } else {
        const std::uint16_t low = static_cast<std::uint16_t>(word);
        std::memcpy(bytes, &low, 2);
        bytes[2] = static_cast<unsigned char>(word >> 16);
    }
}

template <int step>
__m128i loadPixel(const unsigned char* bytes)
{
    const long long word = static_cast<long long>(readPixel<step>(bytes));
    return _mm_unpacklo_epi8(_mm_cvtsi64_si128(word), _mm_setzero_si128());
}

template <int step>
void storePixel(unsigned char* bytes, __m128i lanes)
{
    writePixel<step>(bytes, static_cast<unsigned long long>(_mm_cvtsi128_si64(_mm_packus_epi16(lanes, lanes))));
}

struct AverageLanes {
    static __m128i predict(__m128i left, __m128i up, __m128i) { return _mm_srli_epi16(_mm_add_epi16(left, up), 1); }
};

// The rewritten Paeth of the scalar path; "threshold <= low" is taken as "low + 1 > threshold".
struct PaethLanes {
    static __m128i predict(__m128i left, __m128i up, __m128i upLeft)
    {
        const __m128i threshold = _mm_sub_epi16(_mm_sub_epi16(_mm_add_epi16(upLeft, _mm_add_epi16(upLeft, upLeft)), up), left);
        const __m128i low = _mm_min_epi16(left, up);
        const __m128i high = _mm_max_epi16(left, up);
        const __m128i takeUpLeft = _mm_cmpgt_epi16(high, threshold);
        const __m128i ifNotLow = _mm_or_si128(_mm_and_si128(takeUpLeft, upLeft), _mm_andnot_si128(takeUpLeft, low));
        const __m128i takeHigh = _mm_cmpgt_epi16(_mm_add_epi16(low, _mm_set1_epi16(1)), threshold);
        return _mm_or_si128(_mm_and_si128(takeHigh, high), _mm_andnot_si128(takeHigh, ifNotLow));
    }
};

template <int step, class Filter>
void undoByPixelLanes(const unsigned char* in, unsigned char* out, const unsigned char* above, std::size_t bytes)
{
    const __m128i lowByte = _mm_set1_epi16(0xFF);
    __m128i left = _mm_setzero_si128();
    __m128i upLeft = _mm_setzero_si128();
    for (std::size_t i = 0; i < bytes; i += step) {
        const __m128i up = loadPixel<step>(above + i);
        left = _mm_and_si128(_mm_add_epi16(loadPixel<step>(in + i), Filter::predict(left, up, upLeft)), lowByte);
        storePixel<step>(out + i, left);
        upLeft = up;
    }
}

// Two rows with the same filter go through together: the low half of each vector is pixel t
// of the first row, the high half pixel t - 1 of the second, whose neighbour above is the
// first row's pixel just finished. The two chains interleave, so each waits half as long.
template <int step, class FilterLanes>
void undoRowPairLanes(const unsigned char* in0, unsigned char* out0, const unsigned char* in1, unsigned char* out1,
    const unsigned char* above, std::size_t bytes)
{
    static_assert(step <= 4, "two pixels to a vector");
    const __m128i lowByte = _mm_set1_epi16(0xFF);
    const std::size_t pixels = bytes / step;
    __m128i result = _mm_setzero_si128(); // low: first row's pixel t - 1; high: second row's t - 2
    __m128i up = _mm_setzero_si128();
    for (std::size_t t = 0; t <= pixels; ++t) {
        const __m128i upLeft = up;
        const __m128i aboveFirst = t < pixels ? loadPixel<step>(above + t * step) : _mm_setzero_si128();
        up = _mm_unpacklo_epi64(aboveFirst, result);
        const __m128i first = t < pixels ? loadPixel<step>(in0 + t * step) : _mm_setzero_si128();
        const __m128i second = t > 0 ? loadPixel<step>(in1 + (t - 1) * step) : _mm_setzero_si128();
        const __m128i filtered = _mm_unpacklo_epi64(first, second);
        result = _mm_and_si128(_mm_add_epi16(filtered, FilterLanes::predict(result, up, upLeft)), lowByte);
        const auto bothPixels = static_cast<unsigned long long>(_mm_cvtsi128_si64(_mm_packus_epi16(result, result)));
        if (t < pixels) {
            writePixel<step>(out0 + t * step, bothPixels);
        }
        if (t > 0) {
            writePixel<step>(out1 + (t - 1) * step, bothPixels >> 32);
        } else {
            result = _mm_move_epi64(result); // the second row starts with nothing to its left
        }
    }
}

template <int step, class Filter, class FilterLanes>
void undoByPixelBest(const unsigned char* in, unsigned char* out, const unsigned char* above, std::size_t bytes)
{
    if constexpr (step >= 3) {
        undoByPixelLanes<step, FilterLanes>(in, out, above, bytes);
    } else {
        undoByPixel<step, Filter>(in, out, above, bytes);
    }
}
#else
template <int step, class Filter, class FilterLanes>
void undoByPixelBest(const unsigned char* in, unsigned char* out, const unsigned char* above, std::size_t bytes)
{
    undoByPixel<step, Filter>(in, out, above, bytes);
}

struct AverageLanes { };
struct PaethLanes { };
#endif

void undoUp(const unsigned char* in, unsigned char* out, const unsigned char* above, std::size_t bytes)
{
    for (std::size_t i = 0; i < bytes; ++i) {
        out[i] = static_cast<unsigned char>(in[i] + above[i]);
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
    case 1: undoByPixel<step, Sub>(in, out, above, bytes); return true;
    case 2: undoUp(in, out, above, bytes); return true;
    case 3: undoByPixelBest<step, Average, AverageLanes>(in, out, above, bytes); return true;
    case 4: undoByPixelBest<step, Paeth, PaethLanes>(in, out, above, bytes); return true;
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

bool unfilterPngRowPair(unsigned filter, const unsigned char* in0, unsigned char* out0, const unsigned char* in1,
    unsigned char* out1, const unsigned char* above, std::size_t bytes, int step)
{
#if defined(__SSE2__)
    if (filter == 3 && step == 3) {
        undoRowPairLanes<3, AverageLanes>(in0, out0, in1, out1, above, bytes);
    } else if (filter == 3 && step == 4) {
        undoRowPairLanes<4, AverageLanes>(in0, out0, in1, out1, above, bytes);
    } else if (filter == 4 && step == 3) {
        undoRowPairLanes<3, PaethLanes>(in0, out0, in1, out1, above, bytes);
    } else if (filter == 4 && step == 4) {
        undoRowPairLanes<4, PaethLanes>(in0, out0, in1, out1, above, bytes);
    } else {
        return false;
    }
    return true;
#else
    (void)filter, (void)in0, (void)out0, (void)in1, (void)out1, (void)above, (void)bytes, (void)step;
    return false;
#endif
}

} // namespace glintvale
