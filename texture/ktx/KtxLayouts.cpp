/*
 * Defines the plain pixel layouts that KTX formats point at. Each pairs a stored pixel size with a
 * converter that widens `count` packed pixels to 8-bit RGB or RGBA. The converters read pixel
 * after pixel with no row padding and write 3 or 4 bytes per pixel.
 */
#include "ktx/KtxLayouts.h"

#include "common/ByteOrder.h"
#include "pixels/ChannelWidening.h"
#include "pixels/RedBlueSwap.h"

#include <cstdint>

namespace glintvale {

namespace ktx {

namespace {

void copyRgb8(const unsigned char* in, unsigned char* out, int count)
{
    for (int i = 0; i < count * 3; ++i) {
        out[i] = in[i];
    }
}

void swapBgr8(const unsigned char* in, unsigned char* out, int count)
{
    swapRedAndBlue(in, out, count, 3);
}

void greyToRgb(const unsigned char* in, unsigned char* out, int count)
{
    // One grey byte fills all three colour channels.
    for (int x = 0; x < count; ++x, out += 3) {
        out[0] = in[x];
        out[1] = in[x];
        out[2] = in[x];
    }
}

void greyAlphaToRgba(const unsigned char* in, unsigned char* out, int count)
{
    for (int x = 0; x < count; ++x, in += 2, out += 4) {
        out[0] = in[0];
        out[1] = in[0];
        out[2] = in[0];
        out[3] = in[1];
    }
}

void redLow565(const unsigned char* in, unsigned char* out, int count)
{
    for (int x = 0; x < count; ++x, in += 2, out += 3) {
        // Red comes from the lowest 5 bits, green from the next 6, and blue from the top 5 of each
        // 16-bit value.
        const std::uint32_t pixel = readU16(in);
        out[0] = widenBits<5>(pixel);
        out[1] = widenBits<6>(pixel >> 5);
        out[2] = widenBits<5>(pixel >> 11);
    }
}

void redHigh4444(const unsigned char* in, unsigned char* out, int count)
{
    for (int x = 0; x < count; ++x, in += 2, out += 4) {
        const std::uint32_t pixel = readU16(in);
        // Red sits in the top nibble and alpha in the lowest.
        out[0] = widenBits<4>(pixel >> 12);
        out[1] = widenBits<4>(pixel >> 8);
        out[2] = widenBits<4>(pixel >> 4);
        out[3] = widenBits<4>(pixel);
    }
}

void redHigh5551(const unsigned char* in, unsigned char* out, int count)
{
    for (int x = 0; x < count; ++x, in += 2, out += 4) {
        const std::uint32_t pixel = readU16(in);
        // Red is bits 11-15, green 6-10 and blue 1-5. Alpha is the single lowest bit.
        out[0] = widenBits<5>(pixel >> 11);
        out[1] = widenBits<5>(pixel >> 6);
        out[2] = widenBits<5>(pixel >> 1);
        out[3] = widenBits<1>(pixel);
    }
}

} // namespace

// The first number is the stored bytes per pixel, which sliceBytes uses for row sizes. The second
// matches the bytes each converter writes per pixel, for example 1 grey byte in and 3 out for
// luminance8.
const pixels::PlainLayout rgb8 {3, 3, copyRgb8};
const pixels::PlainLayout bgr8 {3, 3, swapBgr8};
const pixels::PlainLayout luminance8 {1, 3, greyToRgb};
const pixels::PlainLayout luminanceAlpha8 {2, 4, greyAlphaToRgba};
const pixels::PlainLayout bgr565 {2, 3, redLow565};
const pixels::PlainLayout rgba4444 {2, 4, redHigh4444};
const pixels::PlainLayout rgba5551 {2, 4, redHigh5551};

} // namespace ktx

} // namespace glintvale
