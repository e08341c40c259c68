// BMP files as the picture model: every depth and row order gives RGB, or RGBA where the file
// holds alpha, upright; the same info from the headers alone; loadTexture with the channels a
// caller asks for against stb_image.
#include "BmpFile.h"
#include "LoaderTestBytes.h"
#include "PictureChecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>
#include <string>

using namespace glintvale;
using namespace imagefiles;

namespace {

// A 5x3 picture pads rows at most depths: 15 bytes at 24 bits, 10 at 16, 5 at 8, 3 at 4 and 1 at 1
// bit all round up to a multiple of 4; only 32-bit rows (20 bytes) need none.
constexpr int width = 5;
constexpr int height = 3;
constexpr int paletteSize = 7;

// Picture row y (0 the top) of the test picture, pixel x.
int indexAt(int x, int y)
{
    // Indices cycle through the 7 palette entries; (4, 2) gives 10 % 7 = 3.
    return (x + 3 * y) % paletteSize;
}

Bytes colourAt(int x, int y)
{
    // Red, green, blue, alpha; over 5x3 every value stays within a byte, the smallest blue being
    // 200 - 44 - 10 = 146.
    return {static_cast<unsigned char>(40 * x + 7), static_cast<unsigned char>(90 * y + 3),
        static_cast<unsigned char>(200 - 11 * x - 5 * y), static_cast<unsigned char>(60 + 30 * x + 9 * y)};
}

// Stored rows (bottom first, or top first for a negative height), each `storedPixel(x, y)`
// padded to 4 bytes.
Bytes storedRows(bool topDown, int bitsPerPixel, const std::function<unsigned(int, int)>& value)
{
    // Rows go bottom first unless topDown. A pixel under 8 bits fills the highest free bits of its
    // byte, so at 4 bits x = 1 shifts by 8 - 4 - 4 = 0 into the low nibble; wider pixels are
    // stored low byte first.
    Bytes data;
    for (int row = 0; row < height; ++row) {
        const int y = topDown ? row : height - 1 - row;
        Bytes bytes((width * bitsPerPixel + 7) / 8);
        for (int x = 0; x < width; ++x) {
            const unsigned v = value(x, y);
            if (bitsPerPixel < 8) {
                const int bit = x * bitsPerPixel;
                bytes[bit / 8] = static_cast<unsigned char>(bytes[bit / 8] | v << (8 - bitsPerPixel - bit % 8));
            } else {
                for (int b = 0; b < bitsPerPixel / 8; ++b) {
                    bytes[x * bitsPerPixel / 8 + b] = static_cast<unsigned char>(v >> (8 * b));
                }
            }
        }
        // Pads each row to a multiple of 4 with 0xEE, so padding read as pixels would show up.
        bytes.resize((bytes.size() + 3) / 4 * 4, 0xEE);
        data.insert(data.end(), bytes.begin(), bytes.end());
    }
    return data;
}

unsigned blueGreenRed(int x, int y)
{
    const Bytes c = colourAt(x, y);
    // Packed so its little-endian stored bytes are blue, green, red.
    return c[2] | c[1] << 8 | c[0] << 16;
}

unsigned blueGreenRedAlpha(int x, int y)
{
    return blueGreenRed(x, y) | static_cast<unsigned>(colourAt(x, y)[3]) << 24;
}

unsigned redGreenBlueAlpha(int x, int y)
{
    const Bytes c = colourAt(x, y);
    // Red in the lowest byte, matching the masks of the bit-field case.
    return c[0] | c[1] << 8 | c[2] << 16 | static_cast<unsigned>(c[3]) << 24;
}

unsigned fiveBitChannels(int x, int y)
{
    const Bytes c = colourAt(x, y);
    // Five bits per channel, red at bits 10-14 and bit 15 clear, each the top five bits of its
    // channel.
    return (c[0] >> 3) << 10 | (c[1] >> 3) << 5 | c[2] >> 3;
}

// The expected picture, top row first, from what each pixel shows.
Bytes upright(const std::function<Bytes(int, int)>& pixel)
{
    // Four bytes per pixel even for RGB cases, top row first.
    Bytes rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Bytes p = pixel(x, y);
            rgba.insert(rgba.end(), p.begin(), p.end());
        }
    }
    return rgba;
}

Bytes opaque(int x, int y)
{
    Bytes c = colourAt(x, y);
    c[3] = 255;
    return c;
}

// countingPalette's entry: red i, green 100 + i, blue 200 - i.
Bytes paletteEntry(int index)
{
    return {static_cast<unsigned char>(index), static_cast<unsigned char>(100 + index),
        static_cast<unsigned char>(200 - index), 255};
}

unsigned char nearestStep(unsigned field)
{
    // Rounds field × 255 / 31 to the nearest step by adding 15 before dividing: field 16 gives
    // 4095 / 31 = 132, and 31 gives 255.
    return static_cast<unsigned char>((field * 255 + 15) / 31);
}

struct BmpCase {
    const char* name;
    Bytes file;
    Channels channels;
    Bytes rgba;
    bool stbReads; // stb_image reads no run-length data, and widens 5-bit fields by repeating their bits
};

std::vector<BmpCase> cases()
{
    // Indices are reduced modulo the palette size, so the 1-bit case with two entries uses index %
    // 2; the name is left empty for the loop below to fill in.
    const auto palette = [](int bits, int count) {
        return BmpCase {"", bmpFile(BmpHeaderFields {width, height, static_cast<std::uint16_t>(bits), bmpUncompressed,
                                    static_cast<std::uint32_t>(count)},
                                countingPalette(count),
                                storedRows(false, bits, [count](int x, int y) { return indexAt(x, y) % count; })),
            Channels::rgb, upright([count](int x, int y) { return paletteEntry(indexAt(x, y) % count); }), true};
    };
    BmpHeaderFields bitFields {width, height, 32, bmpBitFields};
    bitFields.infoHeaderSize = bmpV4HeaderSize;
    // Red in the lowest byte and alpha in the top one, matching redGreenBlueAlpha.
    bitFields.masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
    BmpHeaderFields os2 {width, height, 24};
    // The same pixels as the 24-bit case, behind the OS/2 core header.
    os2.infoHeaderSize = bmpOs2CoreHeaderSize;
    Bytes runs;
    // One run of length 1 per pixel, bottom row first, each row closed by an end of line and the
    // stream by an end of bitmap.
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            runs.insert(runs.end(), {1, static_cast<unsigned char>(indexAt(x, height - 1 - row))});
        }
        runs.insert(runs.end(), {0, 0});
    }
    runs.insert(runs.end(), {0, 1});

    std::vector<BmpCase> all = {
        {"24-bit", bmpFile(BmpHeaderFields {width, height, 24}, {}, storedRows(false, 24, blueGreenRed)), Channels::rgb,
            upright(opaque), true},
        {"24-bit-top-down", bmpFile(BmpHeaderFields {width, -height, 24}, {}, storedRows(true, 24, blueGreenRed)),
            Channels::rgb, upright(opaque), true},
        {"32-bit", bmpFile(BmpHeaderFields {width, height, 32}, {}, storedRows(false, 32, blueGreenRedAlpha)),
            Channels::rgba, upright(colourAt), true},
        {"32-bit-fields", bmpFile(bitFields, {}, storedRows(false, 32, redGreenBlueAlpha)), Channels::rgba,
            upright(colourAt), true},
        {"16-bit", bmpFile(BmpHeaderFields {width, height, 16}, {}, storedRows(false, 16, fiveBitChannels)),
            Channels::rgb, upright([](int x, int y) {
                // Widens each channel's top five bits by rounding, which stb_image does not do, so
                // this case skips the stb comparison.
                const Bytes c = colourAt(x, y);
                return Bytes {nearestStep(c[0] >> 3), nearestStep(c[1] >> 3), nearestStep(c[2] >> 3), 255};
            }),
            false},
        {"os2-24-bit", bmpFile(os2, {}, storedRows(false, 24, blueGreenRed)), Channels::rgb, upright(opaque), true},
        {"rle8", bmpFile(BmpHeaderFields {width, height, 8, bmpRle8, paletteSize}, countingPalette(paletteSize), runs), Channels::rgb,
            upright([](int x, int y) { return paletteEntry(indexAt(x, y)); }), false},
    };
    // Each tuple is a name, a depth and a palette size; the 1-bit case gets 2 entries.
    for (const auto& [name, bits, count] : {std::tuple {"8-bit-palette", 8, paletteSize},
             std::tuple {"4-bit-palette", 4, paletteSize}, std::tuple {"1-bit-palette", 1, 2}}) {
        all.push_back(palette(bits, count));
        all.back().name = name;
    }
    return all;
}

} // namespace

TEST(BmpPicture, EveryKindGivesItsChannelsUpright)
{
    for (const BmpCase& c : cases()) {
        // Every case is checked against the channels it names and their count, with its
        // four-byte-per-pixel picture.
        expectPicture(std::string(c.name) + ".bmp", c.file, {c.channels, channelCount(c.channels), c.rgba});
    }
}

TEST(BmpPicture, ChannelsAskedForAreStbImagesChannels)
{
    for (const BmpCase& c : cases()) {
        // Run-length and 16-bit cases are left out, as the stbReads field explains.
        if (c.stbReads) {
            expectSameAsStb(std::string(c.name) + ".bmp", c.file);
        }
    }
}

TEST(BmpPicture, HeaderInfoRefusesAsTheDecoderDoes)
{
    const Bytes file = bmpFile(BmpHeaderFields {width, height, 8, bmpUncompressed, paletteSize}, countingPalette(paletteSize),
        storedRows(false, 8, indexAt));
    BmpHeaderFields twoPlanes {width, height, 24};
    twoPlanes.planes = 2;
    BmpHeaderFields oddHeader {width, height, 24};
    oddHeader.infoHeaderSize = 70;
    BmpHeaderFields farPixels {width, height, 24};
    Bytes pastTheEnd = bmpFile(farPixels, {}, storedRows(false, 24, blueGreenRed));
    // Byte 10 is the low byte of the pixel data offset, now 255, beyond the 102-byte file (54
    // bytes of headers and three 16-byte rows).
    pastTheEnd[10] = 0xFF;

    // Dropping the first byte leaves no "BM" at the start.
    expectHeadersRefused("signature.bmp", Bytes(file.begin() + 1, file.end()), "not a BMP file: it does not start with \"BM\"");
    expectHeadersRefused("planes.bmp", bmpFile(twoPlanes, {}, storedRows(false, 24, blueGreenRed)),
        "the BMP has 2 planes and 1 is expected");
    expectHeadersRefused("header.bmp", bmpFile(oddHeader, {}, storedRows(false, 24, blueGreenRed)),
        "the BMP info header is 70 bytes, a size no BMP version has");
    expectHeadersRefused("depth.bmp", bmpFile(BmpHeaderFields {width, height, 7}, {}, {1, 2, 3}),
        "7 bits per pixel is not supported");
    // Seven palette entries of 4 bytes are 28, and the cut keeps 10 of them.
    expectHeadersRefused("palette.bmp", Bytes(file.begin(), file.begin() + 14 + 40 + 10), "the BMP palette ends at byte 10 of 28");
    expectHeadersRefused("far.bmp", pastTheEnd,
        "the BMP pixel data starts at byte 255, past the end of the " + std::to_string(pastTheEnd.size()) + "-byte file");
}

TEST(BmpPicture, DamageToThePixelDataPassesTheHeaderInfo)
{
    const Bytes file = bmpFile(BmpHeaderFields {width, height, 24}, {}, storedRows(false, 24, blueGreenRed));
    // Two pixels and an end of line finish only the first of three rows, and no end of bitmap
    // follows.
    const Bytes runs = {2, 1, 0, 0};
    const Bytes unfinished = bmpFile(BmpHeaderFields {width, height, 8, bmpRle8, paletteSize}, countingPalette(paletteSize), runs);
    // The damaged file differs from the whole one only in its pixel data, one byte short; the
    // headers are the same.
    expectDamagePastHeaders("cut.bmp", Bytes(file.begin(), file.end() - 1), file);
    const Bytes finished = bmpFile(BmpHeaderFields {width, height, 8, bmpRle8, paletteSize}, countingPalette(paletteSize),
        join({runs, {0, 1}}));
    // Adding {0, 1} gives the finished stream; both files have the same headers.
    expectDamagePastHeaders("runs.bmp", unfinished, finished);
}
