// PngLoader on files that libpng encodes in memory: every colour type and bit depth against
// the samples we encoded, our own rules (transparency ignored, grey with alpha kept as its
// alpha), broken and truncated data, and the size rule.
#include "EncodedImages.h"
#include "PngTestFiles.h"
#include "LoadFailure.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cctype>
#include <string>

using namespace glintvale;
using namespace imagefiles;

namespace {

using namespace pngtest;

// A palette of distinct colours: entry i is (i, 255 - i, i * 7).
Bytes rampPalette(int entries)
{
    Bytes palette;
    for (int i = 0; i < entries; ++i) {
        palette.push_back(static_cast<unsigned char>(i));
        palette.push_back(static_cast<unsigned char>(255 - i));
        // The cast wraps i * 7 past 255. Example: i = 40 gives (40, 215, 24). Red equals i, so
        // every entry stays distinct.
        palette.push_back(static_cast<unsigned char>(i * 7));
    }
    return palette;
}

// The texture our rules give for the encoded samples, top row first.
Bytes expectedPicture(const std::vector<unsigned>& samples, const PngOptions& options)
{
    const int channels = samplesPerPixel(options.colorType);
    Bytes picture;
    for (std::size_t pixel = 0; pixel < samples.size() / channels; ++pixel) {
        const unsigned* sample = &samples[pixel * channels];
        // A palette sample is an index, and its three palette bytes become the pixel.
        if (options.colorType == paletteType) {
            picture.insert(picture.end(), options.palette.begin() + sample[0] * 3,
                options.palette.begin() + sample[0] * 3 + 3);
        } else if (options.colorType == greyAlphaType) {
            // Grey with alpha keeps only the alpha sample, scaled to 8 bits, and drops the grey.
            picture.push_back(toEightBits(sample[1], options.bitDepth));
        } else {
            for (int c = 0; c < channels; ++c) {
                picture.push_back(toEightBits(sample[c], options.bitDepth));
            }
        }
    }
    return picture;
}

void expectPicture(const Texture& texture, const Bytes& picture)
{
    const std::size_t stride = static_cast<std::size_t>(texture.width) * texture.components;
    // The texture stores rows bottom-up. Picture row y, counted from the top, is compared with
    // texture row height - 1 - y.
    ASSERT_EQ(picture.size(), stride * texture.height);
    for (int y = 0; y < texture.height; ++y) {
        const Bytes expected(picture.begin() + static_cast<long>(y * stride),
            picture.begin() + static_cast<long>((y + 1) * stride));
        EXPECT_EQ(textureRow(texture, texture.height - 1 - y), expected) << "picture row " << y;
    }
}

struct PngKind {
    int colorType;
    int bitDepth;
    int expectedComponents;
};

std::string kindName(const testing::TestParamInfo<std::tuple<PngKind, bool>>& info)
{
    const PngKind& kind = std::get<0>(info.param);
    // Indexed by colour type. Types 1 and 5 do not exist, so their names are empty.
    const char* type[] = { "Grey", "", "Rgb", "Palette", "GreyAlphaKeepsAlpha", "", "Rgba" };
    return std::string(type[kind.colorType]) + std::to_string(kind.bitDepth)
        + (std::get<1>(info.param) ? "Interlaced" : "");
}

class PngKinds : public testing::TestWithParam<std::tuple<PngKind, bool>> { };

TEST_P(PngKinds, DecodesToEightBitSamplesWithTheTopRowLast)
{
    const PngKind& kind = std::get<0>(GetParam());
    PngOptions options;
    options.width = 13;
    options.height = 9;
    options.colorType = kind.colorType;
    options.bitDepth = kind.bitDepth;
    // Each of the 15 kinds runs plain and interlaced. Width 13 and height 9 leave partial bytes in
    // packed rows and partial Adam7 passes.
    options.interlaced = std::get<1>(GetParam());
    if (kind.colorType == paletteType) {
        options.palette = rampPalette(1 << kind.bitDepth);
    }
    const std::vector<unsigned> samples = noiseSamples(options, static_cast<unsigned>(kind.colorType * 100 + kind.bitDepth));
    const std::unique_ptr<Texture> texture = loadPng(encodePng(samples, options));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 13);
    EXPECT_EQ(texture->height, 9);
    ASSERT_EQ(texture->components, kind.expectedComponents);
    expectPicture(*texture, expectedPicture(samples, options));
}

INSTANTIATE_TEST_SUITE_P(EveryTypeAndDepth, PngKinds,
    testing::Combine(testing::Values(PngKind { greyType, 1, 1 }, PngKind { greyType, 2, 1 }, PngKind { greyType, 4, 1 },
                         PngKind { greyType, 8, 1 }, PngKind { greyType, 16, 1 }, PngKind { rgbType, 8, 3 },
                         PngKind { rgbType, 16, 3 }, PngKind { paletteType, 1, 3 }, PngKind { paletteType, 2, 3 },
                         PngKind { paletteType, 4, 3 }, PngKind { paletteType, 8, 3 },
                         PngKind { greyAlphaType, 8, 1 }, PngKind { greyAlphaType, 16, 1 },
                         PngKind { rgbaType, 8, 4 }, PngKind { rgbaType, 16, 4 }),
        testing::Bool()),
    kindName);

TEST(PngLoader, RgbaBytesAreStoredAsTheFileHoldsThem)
{
    PngOptions options;
    options.colorType = rgbaType;
    const std::unique_ptr<Texture> texture = loadPng(encodePng({ 10, 20, 30, 40 }, options));
    ASSERT_NE(texture, nullptr);
    // The four samples come back unchanged, in the same byte order.
    EXPECT_EQ(textureRow(*texture, 0), (Bytes { 10, 20, 30, 40 }));
}

// A tRNS chunk would give the reference decoder an alpha channel; our textures ignore it.
TEST(PngLoader, TransparencyChunksAreIgnored)
{
    struct Case {
        int colorType;
        int bitDepth;
        Bytes transparency;
        int components;
    };
    const Case cases[] = {
        { paletteType, 4, { 0, 128, 255 }, 3 },
        { greyType, 4, { 0, 5 }, 1 },
        { greyType, 8, { 0, 7 }, 1 },
        { rgbType, 8, { 0, 1, 0, 2, 0, 3 }, 3 },
    };
    for (const Case& c : cases) {
        PngOptions options;
        options.width = 7;
        options.height = 5;
        options.colorType = c.colorType;
        options.bitDepth = c.bitDepth;
        options.transparency = c.transparency;
        if (c.colorType == paletteType) {
            options.palette = rampPalette(16);
        }
        const std::vector<unsigned> samples = noiseSamples(options, 7);
        const std::unique_ptr<Texture> texture = loadPng(encodePng(samples, options));
        ASSERT_NE(texture, nullptr) << "colour type " << c.colorType;
        // The component count is the one without tRNS, so no alpha channel is added.
        ASSERT_EQ(texture->components, c.components) << "colour type " << c.colorType;
        expectPicture(*texture, expectedPicture(samples, options));
    }
}

TEST(PngLoader, PaletteIndexBeyondThePaletteIsBlack)
{
    PngOptions options;
    options.width = 3;
    options.colorType = paletteType;
    options.bitDepth = 2;
    options.palette = { 10, 20, 30, 40, 50, 60 };
    const std::unique_ptr<Texture> texture = loadPng(encodePng({ 1, 3, 0 }, options));
    ASSERT_NE(texture, nullptr);
    // Two palette entries at depth 2 allow indices up to 3. Indices 1, 3 and 0 give (40,50,60),
    // black for the missing entry 3, then (10,20,30).
    EXPECT_EQ(textureRow(*texture, 0), (Bytes { 40, 50, 60, 0, 0, 0, 10, 20, 30 }));
}

Bytes smallPng()
{
    PngOptions options;
    options.width = 9;
    options.height = 7;
    options.colorType = rgbType;
    options.interlaced = true;
    return encodePng(noiseSamples(options, 3), options);
}

TEST(PngLoader, DataThatIsNotPngGivesNull)
{
    const Bytes png = smallPng();
    Bytes wrongSignatureByte = png;
    wrongSignatureByte[1] = 'p';
    const Bytes signatureOnly(png.begin(), png.begin() + 8);
    const Bytes shortSignature(png.begin(), png.begin() + 7);
    // The opening bytes of a JPEG file.
    const Bytes jpeg = { 0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0 };
    // Empty data, 7 signature bytes, a bare signature, a lowercase 'p', and JPEG data.
    for (const Bytes& file : { Bytes {}, shortSignature, signatureOnly, wrongSignatureByte, jpeg }) {
        EXPECT_EQ(loadPng(file), nullptr) << file.size() << " bytes";
    }
}

// Every prefix past the signature is refused and says where the data ended (in a chunk's
// header, data or CRC, or before IEND); the sanitizer build sees any leak, and a read past the
// data meets an inaccessible page.
TEST(PngLoader, EveryTruncationGivesNull)
{
    const Bytes file = smallPng();
    for (std::size_t length = 0; length < file.size(); ++length) {
        EXPECT_EQ(loadPng(Bytes(file.begin(), file.begin() + static_cast<long>(length))), nullptr) << length;
        if (length >= 8) {
            const std::string reason = lastLoadFailure();
            const std::string where = "ends at byte " + std::to_string(length);
            const std::size_t at = reason.find(where);
            // The number must end the match. Otherwise "ends at byte 12" would also be found in
            // "ends at byte 123". If the phrase ends the reason, operator[] at size() gives '\0',
            // which is not a digit.
            EXPECT_TRUE(at != std::string::npos && !std::isdigit(static_cast<unsigned char>(reason[at + where.size()])))
                << reason;
        }
    }
    EXPECT_NE(loadPng(file), nullptr);
}

// A damaged image-data chunk fails its checksum while the rows are being read.
TEST(PngLoader, CorruptImageDataGivesNull)
{
    for (const int colorType : { rgbType, paletteType }) {
        PngOptions options;
        options.width = 40;
        options.height = 30;
        options.colorType = colorType;
        if (colorType == paletteType) {
            options.palette = rampPalette(256);
        }
        Bytes file = encodePng(noiseSamples(options, 11), options);
        const std::size_t data = std::string(file.begin(), file.end()).find("IDAT");
        ASSERT_NE(data, std::string::npos);
        // "IDAT" is the chunk type, so data + 20 is the 17th data byte. Changing it leaves the
        // stored CRC wrong.
        file[data + 20] ^= 0x55;
        EXPECT_EQ(loadPng(file), nullptr) << "colour type " << colorType;
    }
}

// The width field of IHDR rewritten, with the chunk's checksum to match.
Bytes withWidth(Bytes file, std::uint32_t width)
{
    // The width sits at bytes 16 to 19: 8 signature bytes, a 4-byte length and a 4-byte type come
    // first.
    for (int i = 0; i < 4; ++i) {
        file[16 + i] = static_cast<unsigned char>(width >> (24 - 8 * i));
    }
    // IHDR's CRC covers its type and its 13 data bytes, 17 bytes from offset 12, and is stored at
    // bytes 29 to 32.
    const uLong crc = crc32(0, file.data() + 12, 17);
    for (int i = 0; i < 4; ++i) {
        file[29 + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
    }
    return file;
}

TEST(PngLoader, SizeRule)
{
    PngOptions options;
    options.width = 16384;
    options.height = 2;
    // 16384 is the widest the loader accepts. The check on the last byte shows the full row was
    // decoded.
    const Bytes widest = encodePng(std::vector<unsigned>(16384 * 2, 77), options);
    const std::unique_ptr<Texture> texture = loadPng(widest);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 16384);
    EXPECT_EQ(texture->pixels[16384 * 2 - 1], 77);

    options.width = 16385;
    EXPECT_EQ(loadPng(encodePng(std::vector<unsigned>(16385 * 2, 77), options)), nullptr);
    // Only the header claims the wider size, so refusal here comes from the header alone.
    EXPECT_EQ(loadPng(withWidth(widest, 20000)), nullptr);
}

} // namespace
