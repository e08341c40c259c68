// Blue-green-red(-alpha) pixels, as TGA and DDS files store them, turned into the red-green-
// blue(-alpha) order of a texture. This is most of the work of loading such a picture, so
// whole groups of pixels go through 16-byte vectors (GCC and Clang vector extensions).
#pragma once

#include <cstddef>
#include <cstring>

namespace redblue {

using Block = unsigned char __attribute__((vector_size(16)));

constexpr std::size_t groupBytes = 48; // whole pixels of 3 and of 4 bytes, and whole blocks

// Per block of a group and per output byte: all ones where the byte comes from the input two
// bytes ahead (red), at the same place (green, alpha) or two bytes back (blue).
struct Masks {
    unsigned char ahead[3][16];
    unsigned char same[3][16];
    unsigned char behind[3][16];
};

constexpr Masks makeMasks(int pixelBytes)
{
    Masks masks {};
    for (int block = 0; block < 3; ++block) {
        for (int byte = 0; byte < 16; ++byte) {
            const int channel = (block * 16 + byte) % pixelBytes;
            masks.ahead[block][byte] = channel == 0 ? 0xFF : 0;
            masks.same[block][byte] = channel == 1 || channel == 3 ? 0xFF : 0;
            masks.behind[block][byte] = channel == 2 ? 0xFF : 0;
        }
    }
    return masks;
}

inline constexpr Masks threeByteMasks = makeMasks(3);
inline constexpr Masks fourByteMasks = makeMasks(4);

inline Block load(const unsigned char* bytes)
{
    Block block;
    std::memcpy(&block, bytes, sizeof block);
    return block;
}

inline void swapPixel(const unsigned char* in, unsigned char* out, int pixelBytes)
{
    out[0] = in[2];
    out[1] = in[1];
    out[2] = in[0];
    if (pixelBytes == 4) {
        out[3] = in[3];
    }
}

} // namespace redblue

// Converts count pixels of pixelBytes (3 or 4) bytes from in to out (which must not
// overlap). The vectors read two bytes on either side of a group, so the first pixel and the
// tail, whose neighbours may lie outside the data, go one by one.
inline void swapRedAndBlue(const unsigned char* in, unsigned char* out, int count, int pixelBytes)
{
    if (count <= 0) {
        return;
    }
    redblue::swapPixel(in, out, pixelBytes);
    const redblue::Masks& masks = pixelBytes == 3 ? redblue::threeByteMasks : redblue::fourByteMasks;
    const std::size_t total = static_cast<std::size_t>(count) * pixelBytes;
    std::size_t done = pixelBytes;
    for (; done + redblue::groupBytes + 2 <= total; done += redblue::groupBytes) {
        for (int block = 0; block < 3; ++block) {
            const unsigned char* source = in + done + 16 * block;
            const redblue::Block swapped = (redblue::load(source + 2) & redblue::load(masks.ahead[block]))
                | (redblue::load(source) & redblue::load(masks.same[block]))
                | (redblue::load(source - 2) & redblue::load(masks.behind[block]));
            std::memcpy(out + done + 16 * block, &swapped, sizeof swapped);
        }
    }
    for (; done < total; done += pixelBytes) {
        redblue::swapPixel(in + done, out + done, pixelBytes);
    }
}
