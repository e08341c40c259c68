// PNG files as the picture model: what each colour type and depth gives as channels and
// texels (a palette's tRNS chunk becomes alpha, colour keys do not), the same info from the
// chunks before the image data, and loadTexture with the channels a caller asks for against
// stb_image.
#include "PictureChecks.h"
#include "PngEncoder.h"
#include "PngTestFiles.h"
#include "TestBytes.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace glintvale;
using namespace imagefiles;

namespace {

using namespace pngtest;

// Which tRNS chunk a case gets: paletteAlpha gives alpha entries to palette images, and greyKey
// names grey 5 as a colour key, which the expected texels leave opaque.
enum class Transparency { none, paletteAlpha, greyKey };

// One image kind and what the picture must report for it. channels and textureComponents are
// checked separately and need not match, as the grey-alpha cases (1 component) and the transparent
// palettes (3 components) show.
struct PngCase {
    const char* name;
    int colorType;
    int bitDepth;
    bool interlaced;
    Transparency transparency;
    Channels channels;
    int textureComponents;
};

// Entries of the palette of palette images, and of their tRNS chunk: fewer, so that the last
// entries stay opaque.
int paletteEntries(int bitDepth)
{
    // 1-bit images get both of their entries; deeper ones get three quarters of their indices: 3
    // at 2 bits, 12 at 4 bits, 192 at 8 bits.
    return bitDepth == 1 ? 2 : 3 * (1 << bitDepth) / 4;
}

// Half the palette plus one: 97 of 192 entries at 8 bits, 7 of 12 at 4 bits, and both entries at 1
// bit.
int alphaEntries(int bitDepth)
{
    return paletteEntries(bitDepth) / 2 + 1;
}

PngOptions optionsFor(const PngCase& c)
{
    PngOptions options;
    // 13 by 9 samples: at depths below 8 a row does not fill whole bytes, e.g. 13 bits at 1 bit
    // per sample.
    options.width = 13;
    options.height = 9;
    options.colorType = c.colorType;
    options.bitDepth = c.bitDepth;
    options.interlaced = c.interlaced;
    if (c.colorType == paletteType) {
        for (int i = 0; i < paletteEntries(c.bitDepth); ++i) {
            // Entry i is (5i, 250 - 3i, 11i + 7) cut to a byte, so large indices wrap; entry 2 is
            // (10, 244, 29).
            options.palette.insert(options.palette.end(), {static_cast<unsigned char>(i * 5),
                                                              static_cast<unsigned char>(250 - i * 3),
                                                              static_cast<unsigned char>(i * 11 + 7)});
        }
    }
    if (c.transparency == Transparency::paletteAlpha) {
        for (int i = 0; i < alphaEntries(c.bitDepth); ++i) {
            // The alpha of entry i is 37i + 11 cut to a byte: 11, 48, 85 and so on, wrapping past
            // 255.
            options.transparency.push_back(static_cast<unsigned char>(i * 37 + 11));
        }
    } else if (c.transparency == Transparency::greyKey) {
        // A grey tRNS holds one 16-bit big-endian sample, here 5.
        options.transparency = {0, 5};
    }
    return options;
}

std::vector<unsigned> samplesFor(const PngOptions& options, unsigned seed)
{
    std::vector<unsigned> samples = noiseSamples(options, seed);
    // Grey 5 is the colour key: some pixels must have it.
    if (options.colorType == greyType && options.bitDepth == 8) {
        // These are pixels 0 and 7, since grey has one sample per pixel. It happens in every 8-bit
        // grey case, with or without the key.
        samples[0] = samples[7] = 5;
    }
    return samples;
}

// What the samples show, top row first.
Bytes expectedRgba(const std::vector<unsigned>& samples, const PngOptions& options)
{
    const int perPixel = samplesPerPixel(options.colorType);
    Bytes rgba;
    // Palette images have one index per pixel, so perPixel is 1 for them.
    for (std::size_t pixel = 0; pixel < samples.size() / perPixel; ++pixel) {
        const unsigned* s = &samples[pixel * perPixel];
        // Each sample is reduced as toEightBits does: 4-bit 9 gives 9 * 255 / 15 = 153, and 16-bit
        // 0x1234 gives 0x12.
        const auto value = [&](int i) { return toEightBits(s[i], options.bitDepth); };
        switch (options.colorType) {
        case greyType: rgba.insert(rgba.end(), {value(0), value(0), value(0), 255}); break;
        case greyAlphaType: rgba.insert(rgba.end(), {value(0), value(0), value(0), value(1)}); break;
        case rgbType: rgba.insert(rgba.end(), {value(0), value(1), value(2), 255}); break;
        case rgbaType: rgba.insert(rgba.end(), {value(0), value(1), value(2), value(3)}); break;
        default: {
            const unsigned char* entry = &options.palette[s[0] * 3];
            // Indices past the tRNS entries are opaque, and so are all indices when there are no
            // entries. At 8 bits index 96 gets 96 * 37 + 11 = 3563, which is 235 as a byte, and
            // index 97 gets 255.
            const unsigned char alpha = s[0] < options.transparency.size() ? options.transparency[s[0]] : 255;
            rgba.insert(rgba.end(), {entry[0], entry[1], entry[2], alpha});
        }
        }
    }
    return rgba;
}

// Palette kinds report rgb, or rgba with tRNS, but expect 3 texture components either way; the
// colour-key case reports plain grey.
const PngCase cases[] = {
    {"grey-1bit", greyType, 1, false, Transparency::none, Channels::grey, 1},
    {"grey-4bit-interlaced", greyType, 4, true, Transparency::none, Channels::grey, 1},
    {"grey-8bit", greyType, 8, false, Transparency::none, Channels::grey, 1},
    {"grey-8bit-colour-key", greyType, 8, false, Transparency::greyKey, Channels::grey, 1},
    {"grey-16bit", greyType, 16, false, Transparency::none, Channels::grey, 1},
    {"grey-alpha-8bit", greyAlphaType, 8, false, Transparency::none, Channels::greyAlpha, 1},
    {"grey-alpha-8bit-interlaced", greyAlphaType, 8, true, Transparency::none, Channels::greyAlpha, 1},
    {"grey-alpha-16bit", greyAlphaType, 16, false, Transparency::none, Channels::greyAlpha, 1},
    {"rgb-8bit", rgbType, 8, false, Transparency::none, Channels::rgb, 3},
    {"rgb-8bit-interlaced", rgbType, 8, true, Transparency::none, Channels::rgb, 3},
    {"rgb-16bit", rgbType, 16, false, Transparency::none, Channels::rgb, 3},
    {"rgba-8bit", rgbaType, 8, false, Transparency::none, Channels::rgba, 4},
    {"rgba-16bit-interlaced", rgbaType, 16, true, Transparency::none, Channels::rgba, 4},
    {"palette-8bit", paletteType, 8, false, Transparency::none, Channels::rgb, 3},
    {"palette-2bit-interlaced", paletteType, 2, true, Transparency::none, Channels::rgb, 3},
    {"palette-8bit-transparent", paletteType, 8, false, Transparency::paletteAlpha, Channels::rgba, 3},
    {"palette-4bit-transparent-interlaced", paletteType, 4, true, Transparency::paletteAlpha, Channels::rgba, 3},
    {"palette-1bit-transparent", paletteType, 1, false, Transparency::paletteAlpha, Channels::rgba, 3},
};

// Where the first chunk of the type starts.
std::size_t chunkAt(const Bytes& file, const char* type)
{
    // Chunks start after the 8-byte signature. Each takes 12 bytes of length, type and CRC plus
    // its big-endian data length, so a 13-byte IHDR at 8 leads to the next chunk at 33.
    std::size_t at = 8;
    while (std::memcmp(&file[at + 4], type, 4) != 0) {
        at += 12 + (std::size_t {file[at]} << 24 | std::size_t {file[at + 1]} << 16 | std::size_t {file[at + 2]} << 8 | file[at + 3]);
    }
    return at;
}

// The file with byte `index` of its IHDR data changed and the chunk's CRC made to match.
Bytes withHeaderByte(const Bytes& file, std::size_t index, unsigned char value)
{
    Bytes patched = file;
    // IHDR data starts at 16, after the signature and the chunk's length and type; index 1 is the
    // second byte of the width and index 9 the colour type.
    patched[16 + index] = value;
    // The 13 data bytes are wrapped in a new chunk with a fresh CRC and written back over the
    // whole old IHDR at byte 8; its length and type come out unchanged.
    const Bytes header = chunk("IHDR", Bytes(patched.begin() + 16, patched.begin() + 29));
    std::copy(header.begin(), header.end(), patched.begin() + 8);
    return patched;
}

Bytes inserted(const Bytes& file, const char* beforeType, const Bytes& piece)
{
    Bytes out = file;
    // The offset comes from the unchanged file, so the piece lands right before the first chunk of
    // that type.
    out.insert(out.begin() + static_cast<long>(chunkAt(file, beforeType)), piece.begin(), piece.end());
    return out;
}

} // namespace

TEST(PngPicture, EveryKindGivesWhatTheFileHolds)
{
    for (const PngCase& c : cases) {
        const PngOptions options = optionsFor(c);
        // The same samples feed the encoder and expectedRgba, so the expected texels follow from
        // what was written.
        const std::vector<unsigned> samples = samplesFor(options, 17);
        expectPicture(std::string(c.name) + ".png", encodePng(samples, options),
            {c.channels, c.textureComponents, expectedRgba(samples, options)});
    }
}

// stb_image applies colour keys as alpha, which we do not, and takes the grey of 16-bit
// colour before reducing it to 8 bits, where the picture's grey is that of its 8-bit texels.
TEST(PngPicture, ChannelsAskedForAreStbImagesChannels)
{
    for (const PngCase& c : cases) {
        // Only the colour-key case is skipped.
        if (c.transparency != Transparency::greyKey) {
            const PngOptions options = optionsFor(c);
            // 16-bit grey stays out of wideColour: with one sample per pixel, no grey is taken
            // from colour.
            const bool wideColour = c.bitDepth == 16 && (c.colorType == rgbType || c.colorType == rgbaType);
            expectSameAsStb(std::string(c.name) + ".png", encodePng(samplesFor(options, 29), options), wideColour ? 3 : 1);
        }
    }
}

// libpng keeps the first tRNS chunk that comes after the palette and before the image data,
// passes its CRC and gives no more entries than the palette has.
TEST(PngPicture, PaletteTransparencyAsLibpngTakesIt)
{
    PngOptions options;
    options.width = 4;
    options.height = 2;
    options.colorType = paletteType;
    // Four entries, so each of the indices 0 to 3 shows one, and a tRNS of up to four entries
    // fits.
    options.palette = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    // Each index appears twice, once in each row.
    const Bytes plain = encodePng({0, 1, 2, 3, 3, 2, 1, 0}, options);
    Bytes badCrc = chunk("tRNS", {0, 128});
    // Flipping the lowest bit of the last CRC byte leaves the length, type and data intact.
    badCrc.back() ^= 1;
    struct Placement {
        const char* name;
        Bytes file;
        Channels channels;
    };
    // tRNS {0, 128} makes entry 0 clear and entry 1 half transparent. The last case puts an empty
    // tRNS before IDAT and then the good one before IDAT again, which places it after the empty
    // one.
    const Placement placements[] = {
        {"before the image data", inserted(plain, "IDAT", chunk("tRNS", {0, 128})), Channels::rgba},
        {"after the image data", inserted(plain, "IEND", chunk("tRNS", {0, 128})), Channels::rgb},
        {"more entries than the palette", inserted(plain, "IDAT", chunk("tRNS", {0, 1, 2, 3, 4})), Channels::rgb},
        {"empty", inserted(plain, "IDAT", chunk("tRNS", {})), Channels::rgb},
        {"a bad CRC", inserted(plain, "IDAT", badCrc), Channels::rgb},
        {"a second one after one refused", inserted(inserted(plain, "IDAT", chunk("tRNS", {})), "IDAT",
                                               chunk("tRNS", {0, 128})), Channels::rgba},
    };
    for (const Placement& placement : placements) {
        SCOPED_TRACE(placement.name);
        // The texels of entries 0 to 3, four bytes each, all opaque.
        const Bytes opaque = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 100, 110, 120, 255};
        Bytes rgba;
        for (const unsigned index : {0, 1, 2, 3, 3, 2, 1, 0}) {
            rgba.insert(rgba.end(), opaque.begin() + index * 4, opaque.begin() + index * 4 + 4);
            // Only pixels of index 0 and 1 take alpha from the two-entry tRNS, so the first pixel
            // becomes {10, 20, 30, 0}.
            if (placement.channels == Channels::rgba && index < 2) {
                rgba.back() = index == 0 ? 0 : 128;
            }
        }
        expectPicture("palette.png", placement.file, {placement.channels, 3, rgba});
    }
}

TEST(PngPicture, HeaderInfoRefusesAsTheDecoderDoes)
{
    PngOptions options;
    options.width = 3;
    options.height = 2;
    options.colorType = paletteType;
    // Two entries, so the alternating indices 0 and 1 all fall in the palette.
    options.palette = {1, 2, 3, 4, 5, 6};
    const Bytes file = encodePng({0, 1, 0, 1, 0, 1}, options);
    Bytes badHeaderCrc = file;
    // Byte 29 is the first byte of IHDR's CRC: 8 bytes of signature, 8 of length and type, and 13
    // of data.
    badHeaderCrc[8 + 8 + 13] ^= 1;
    Bytes withoutPalette = file;
    const std::size_t palette = chunkAt(file, "PLTE");
    // Removes PLTE and everything up to IDAT, so IDAT moves to PLTE's old offset, which the
    // expected message names.
    withoutPalette.erase(withoutPalette.begin() + static_cast<long>(palette),
        withoutPalette.begin() + static_cast<long>(chunkAt(file, "IDAT")));
    // This offset in the whole file is where the cut copy ends.
    const std::size_t idat = chunkAt(file, "IDAT");

    // Dropping the first byte breaks the signature.
    expectHeadersRefused("signature.png", Bytes(file.begin() + 1, file.end()),
        "not a PNG file: it does not start with the PNG signature");
    expectHeadersRefused("crc.png", badHeaderCrc, "the IHDR chunk's CRC does not match (chunk at byte 8)");
    expectHeadersRefused("colour.png", withHeaderByte(file, 9, 5), "the IHDR chunk gives colour type 5, which PNG does not have");
    expectHeadersRefused("palette.png", withoutPalette,
        "the IDAT chunk at byte " + std::to_string(palette) + " comes before the PLTE chunk a palette image needs");
    expectHeadersRefused("cut.png", Bytes(file.begin(), file.begin() + static_cast<long>(idat)),
        "the PNG data ends at byte " + std::to_string(idat) + ", before its IEND chunk");
    // The width bytes become 0, 1, 0, 3, which give 65536 + 3 = 65539.
    expectHeadersRefused("huge.png", withHeaderByte(file, 1, 1), "the image is 65539x2 and the limit is 16384 per side");
}

TEST(PngPicture, DamageToTheImageDataPassesTheHeaderInfo)
{
    PngOptions options;
    options.width = 8;
    options.height = 8;
    options.colorType = rgbType;
    // 8 by 8 rgb, with every sample 9.
    const Bytes file = encodePng(std::vector<unsigned>(8 * 8 * 3, 9), options);
    Bytes badDataCrc = file;
    // The byte before IEND is the last CRC byte of the chunk before it.
    badDataCrc[chunkAt(file, "IEND") - 1] ^= 1;
    expectDamagePastHeaders("crc.png", badDataCrc, file);
    // Cut twelve bytes into IDAT: its length, its type and the four bytes after them remain, and
    // the chunks before it stay whole.
    expectDamagePastHeaders("cut.png", Bytes(file.begin(), file.begin() + static_cast<long>(chunkAt(file, "IDAT") + 12)), file);
}
