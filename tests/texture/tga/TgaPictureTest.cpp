// TGA files as the picture model: grey stays grey (a texture holds it as RGB), grey with
// alpha stays so (a texture holds RGBA), colour and colour maps give RGB or RGBA, upright
// whatever the row and column order, plain or run-length encoded; the same info from the
// headers alone; loadTexture with the channels a caller asks for against stb_image.
#include "PictureChecks.h"
#include "TgaFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace glintvale;
using namespace imagefiles;

namespace {

constexpr int width = 5;
constexpr int height = 3;
constexpr int greyscale = 3;
constexpr int topToBottom = 0x20;
constexpr int rightToLeft = 0x10;

// Pixel x of picture row y (0 the top): runs of two equal pixels, so that run-length packets
// have something to hold, and across row ends.
int indexAt(int x, int y)
{
    return (x / 2 + y) % 4;
}

const unsigned char colours[4][4] = {{10, 20, 30, 40}, {200, 150, 100, 50}, {5, 250, 125, 255}, {90, 0, 180, 1}};

// One stored value of what pixel index i shows: bytes blue, green, red (and alpha), grey (and
// alpha), or a colour-map index.
enum class Stored { bgr, bgra, grey, greyAlpha, index, fiveBit };

Bytes storedValue(Stored kind, int i)
{
    const unsigned char* c = colours[i];
    switch (kind) {
    case Stored::bgr: return {c[2], c[1], c[0]};
    case Stored::bgra: return {c[2], c[1], c[0], c[3]};
    case Stored::grey: return {c[0]};
    case Stored::greyAlpha: return {c[0], c[3]};
    case Stored::index: return {static_cast<unsigned char>(i)};
    case Stored::fiveBit: break;
    }
    const unsigned value = (c[0] >> 3) << 10 | (c[1] >> 3) << 5 | c[2] >> 3;
    return {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
}

unsigned char nearestStep(unsigned field)
{
    return static_cast<unsigned char>((field * 255 + 15) / 31);
}

Bytes shown(Stored kind, int i, bool mapAlpha)
{
    const unsigned char* c = colours[i];
    switch (kind) {
    case Stored::bgr: return {c[0], c[1], c[2], 255};
    case Stored::grey: return {c[0], c[0], c[0], 255};
    case Stored::greyAlpha: return {c[0], c[0], c[0], c[3]};
    case Stored::fiveBit: return {nearestStep(c[0] >> 3), nearestStep(c[1] >> 3), nearestStep(c[2] >> 3), 255};
    case Stored::index: return {c[0], c[1], c[2], mapAlpha ? c[3] : static_cast<unsigned char>(255)};
    case Stored::bgra: break;
    }
    return {c[0], c[1], c[2], c[3]};
}

// The pixel indices in the order the file stores them.
std::vector<int> storedOrder(int descriptor)
{
    std::vector<int> order;
    for (int row = 0; row < height; ++row) {
        const int y = (descriptor & topToBottom) != 0 ? row : height - 1 - row;
        for (int column = 0; column < width; ++column) {
            order.push_back(indexAt((descriptor & rightToLeft) != 0 ? width - 1 - column : column, y));
        }
    }
    return order;
}

// Runs of equal values as run packets, the rest as raw packets, over row ends alike.
Bytes runLength(Stored kind, const std::vector<int>& order)
{
    Bytes data;
    for (std::size_t at = 0; at < order.size();) {
        std::size_t run = 1;
        while (at + run < order.size() && order[at + run] == order[at]) {
            ++run;
        }
        if (run > 1) {
            data.push_back(static_cast<unsigned char>(0x80 | (run - 1)));
            const Bytes value = storedValue(kind, order[at]);
            data.insert(data.end(), value.begin(), value.end());
            at += run;
            continue;
        }
        data.push_back(0);
        const Bytes value = storedValue(kind, order[at]);
        data.insert(data.end(), value.begin(), value.end());
        ++at;
    }
    return data;
}

struct TgaCase {
    const char* name;
    int imageType;
    Stored stored;
    int descriptor;
    int mapEntrySize; // colour-mapped images
    Channels channels;
    int textureComponents;
    bool stbReads; // stb_image mirrors no columns, and widens 5-bit fields by repeating their bits
};

int depthOf(Stored kind)
{
    switch (kind) {
    case Stored::bgr: return 24;
    case Stored::bgra: return 32;
    case Stored::grey:
    case Stored::index: return 8;
    default: return 16;
    }
}

Bytes fileFor(const TgaCase& c)
{
    TgaFields fields {c.imageType, depthOf(c.stored), width, height, c.descriptor};
    Bytes map;
    if (c.mapEntrySize != 0) {
        fields.colourMapLength = 4;
        fields.colourMapEntrySize = c.mapEntrySize;
        for (int i = 0; i < 4; ++i) {
            const Bytes entry = storedValue(c.mapEntrySize == 32 ? Stored::bgra : Stored::bgr, i);
            map.insert(map.end(), entry.begin(), entry.end());
        }
    }
    const std::vector<int> order = storedOrder(c.descriptor);
    Bytes data;
    if ((c.imageType & tgaRunLength) != 0) {
        data = runLength(c.stored, order);
    } else {
        for (const int i : order) {
            const Bytes value = storedValue(c.stored, i);
            data.insert(data.end(), value.begin(), value.end());
        }
    }
    return tgaFile(fields, join({map, data}));
}

Bytes expectedRgba(const TgaCase& c)
{
    Bytes rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Bytes pixel = shown(c.stored, indexAt(x, y), c.mapEntrySize == 32);
            rgba.insert(rgba.end(), pixel.begin(), pixel.end());
        }
    }
    return rgba;
}

const TgaCase cases[] = {
    {"bgr", tgaTrueColour, Stored::bgr, 0, 0, Channels::rgb, 3, true},
    {"bgr-top-down", tgaTrueColour, Stored::bgr, topToBottom, 0, Channels::rgb, 3, true},
    {"bgr-right-to-left", tgaTrueColour, Stored::bgr, rightToLeft, 0, Channels::rgb, 3, false},
    {"bgr-top-down-right-to-left", tgaTrueColour, Stored::bgr, topToBottom | rightToLeft, 0, Channels::rgb, 3, false},
    {"bgra", tgaTrueColour, Stored::bgra, 0, 0, Channels::rgba, 4, true},
    {"five-bit", tgaTrueColour, Stored::fiveBit, 0, 0, Channels::rgb, 3, false},
    {"grey", greyscale, Stored::grey, 0, 0, Channels::grey, 3, true},
    {"grey-alpha-top-down", greyscale, Stored::greyAlpha, topToBottom, 0, Channels::greyAlpha, 4, true},
    {"mapped-24", tgaColourMapped, Stored::index, 0, 24, Channels::rgb, 3, true},
    {"mapped-32", tgaColourMapped, Stored::index, 0, 32, Channels::rgba, 4, true},
    {"bgr-runs", tgaTrueColour | tgaRunLength, Stored::bgr, 0, 0, Channels::rgb, 3, true},
    {"bgra-runs-top-down", tgaTrueColour | tgaRunLength, Stored::bgra, topToBottom, 0, Channels::rgba, 4, true},
    {"grey-runs-right-to-left", greyscale | tgaRunLength, Stored::grey, rightToLeft, 0, Channels::grey, 3, false},
    {"grey-alpha-runs", greyscale | tgaRunLength, Stored::greyAlpha, 0, 0, Channels::greyAlpha, 4, true},
    {"mapped-runs", tgaColourMapped | tgaRunLength, Stored::index, 0, 24, Channels::rgb, 3, true},
};

} // namespace

TEST(TgaPicture, EveryKindGivesWhatTheFileHoldsUpright)
{
    for (const TgaCase& c : cases) {
        expectPicture(std::string(c.name) + ".tga", fileFor(c), {c.channels, c.textureComponents, expectedRgba(c)});
    }
}

TEST(TgaPicture, ChannelsAskedForAreStbImagesChannels)
{
    for (const TgaCase& c : cases) {
        if (c.stbReads) {
            expectSameAsStb(std::string(c.name) + ".tga", fileFor(c));
        }
    }
}

TEST(TgaPicture, HeaderInfoRefusesAsTheDecoderDoes)
{
    const TgaCase& mapped = cases[8];
    const Bytes file = fileFor(mapped);
    expectHeadersRefused("type.tga", tgaFile(TgaFields {4, 24, width, height}, Bytes(45)), "TGA image type 4 is not supported");
    expectHeadersRefused("depth.tga", tgaFile(TgaFields {tgaTrueColour, 12, width, height}, Bytes(45)),
        "12 bits per pixel is not supported");
    expectHeadersRefused("index.tga", tgaFile(TgaFields {tgaColourMapped, 16, width, height}, Bytes(45)),
        "colour-mapped images with 16-bit indices are not supported");
    expectHeadersRefused("header.tga", Bytes(file.begin(), file.begin() + 10), "the TGA header ends at byte 10 of 18");
    expectHeadersRefused("map.tga", Bytes(file.begin(), file.begin() + 18 + 5), "the TGA colour map ends at byte 5 of 12");
    expectHeadersRefused("short.tga", Bytes(file.begin(), file.end() - 1),
        "the TGA pixel data holds 14 bytes and the picture needs at least 15");
}

// Run-length data shows where it ends only once it is decoded.
TEST(TgaPicture, RunsEndingEarlyPassTheHeaderInfo)
{
    const TgaFields fields {tgaTrueColour | tgaRunLength, 24, width, height};
    const Bytes intact = tgaFile(fields, {0x80 | 14, 1, 2, 3});
    const Bytes damaged = tgaFile(fields, {0x80 | 13, 1, 2, 3});
    expectDamagePastHeaders("runs.tga", damaged, intact);
}
