// Blue-green-red(-alpha) pixels, as BMP, TGA and DDS files store them, turned into the
// red-green-blue(-alpha) order of a texture. This is most of the work of loading such a
// picture, so whole groups of pixels go through 16-byte vectors (GCC and Clang vector
// extensions), which the compiler keeps at every optimisation level: four-byte pixels as four
// words at a time, three-byte pixels as three vectors at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace glintvale {

namespace redblue {

using Block = unsigned char __attribute__((vector_size(16)));

constexpr std::size_t groupBytes = 48; // whole pixels of 3 bytes, and whole blocks

// Per block of a group and per output byte: all ones where the byte comes from the input two
// bytes ahead (red), at the same place (green) or two bytes back (blue).
struct Masks {
    unsigned char ahead[3][16];
    unsigned char same[3][16];
    unsigned char behind[3][16];
};

constexpr Masks makeThreeByteMasks()
{
    Masks masks {};
    for (int block = 0; block < 3; ++block) {
        for (int byte = 0; byte < 16; ++byte) {
            const int channel = (block * 16 + byte) % 3;
            masks.ahead[block][byte] = channel == 0 ? 0xFF : 0;
            masks.same[block][byte] = channel == 1 ? 0xFF : 0;
            masks.behind[block][byte] = channel == 2 ? 0xFF : 0;
        }
    }
    return masks;
}

inline constexpr Masks threeByteMasks = makeThreeByteMasks();

inline Block load(const unsigned char* bytes)
{
    Block block;
    std::memcpy(&block, bytes, sizeof block);
    return block;
}

inline void swapPixel(const unsigned char* in, unsigned char* out)
{
    out[0] = in[2];
    out[1] = in[1];
    out[2] = in[0];
}

// The first pixel and the tail go one by one: the vectors read two bytes on either side of a
// group, and those neighbours may lie outside the data.
inline void swapThreeBytePixels(const unsigned char* in, unsigned char* out, std::size_t count)
{
    swapPixel(in, out);
    // Copies in locals, so that stores through out cannot be taken to change them: the
    // masks stay in registers for the whole loop.
    Block ahead[3];
    Block same[3];
    Block behind[3];
    for (int block = 0; block < 3; ++block) {
        ahead[block] = load(threeByteMasks.ahead[block]);
        same[block] = load(threeByteMasks.same[block]);
        behind[block] = load(threeByteMasks.behind[block]);
    }
    const std::size_t total = count * 3;
    std::size_t done = 3;
    for (; done + groupBytes + 2 <= total; done += groupBytes) {
        for (int block = 0; block < 3; ++block) {
            const unsigned char* source = in + done + 16 * block;
            const Block swapped = (load(source + 2) & ahead[block]) | (load(source) & same[block])
                | (load(source - 2) & behind[block]);
            std::memcpy(out + done + 16 * block, &swapped, sizeof swapped);
        }
    }
    for (; done < total; done += 3) {
        swapPixel(in + done, out + done);
    }
}

// Bytes 0 and 2 (in memory order) of each word trade places; green and alpha stay.
// lowSwapped: the lower in value of the two bytes that trade places.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr std::uint32_t keptBytes = 0xFF00FF00u;
constexpr std::uint32_t lowSwapped = 0xFFu;
#else
constexpr std::uint32_t keptBytes = 0x00FF00FFu;
constexpr std::uint32_t lowSwapped = 0xFF00u;
#endif

template <class Word>
Word swapOuterBytes(Word word)
{
    return (word & keptBytes) | ((word >> 16) & lowSwapped) | ((word & lowSwapped) << 16);
}

using Words = std::uint32_t __attribute__((vector_size(16)));

inline void swapFourBytePixels(const unsigned char* in, unsigned char* out, std::size_t count)
{
    const std::size_t total = count * 4;
    std::size_t done = 0;
    for (; done + sizeof(Words) <= total; done += sizeof(Words)) {
        Words words;
        std::memcpy(&words, in + done, sizeof words);
        words = swapOuterBytes(words);
        std::memcpy(out + done, &words, sizeof words);
    }
    for (; done < total; done += 4) {
        std::uint32_t word;
        std::memcpy(&word, in + done, 4);
        word = swapOuterBytes(word);
        std::memcpy(out + done, &word, 4);
    }
}

} // namespace redblue

// Converts count pixels of pixelBytes (3 or 4) bytes from in to out (which must not overlap).
inline void swapRedAndBlue(const unsigned char* in, unsigned char* out, int count, int pixelBytes)
{
    if (count <= 0) {
        return;
    }
    if (pixelBytes == 3) {
        redblue::swapThreeBytePixels(in, out, static_cast<std::size_t>(count));
    } else {
        redblue::swapFourBytePixels(in, out, static_cast<std::size_t>(count));
    }
}

} // namespace glintvale
