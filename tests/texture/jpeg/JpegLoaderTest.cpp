// JpegLoader on files that libjpeg encodes in memory: decoded pictures against libjpeg's own
// decode, truncated and malformed data, and the size rule.
#include "EncodedImages.h"
#include "JpegDecoder.h"
#include "LoadFailure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace glintvale;
using namespace imagefiles;

namespace {

struct Segment {
    std::size_t offset;
    std::size_t end;
};

// The first header segment with the given marker code, walking the segment lengths.
Segment findSegment(const Bytes& file, unsigned char marker)
{
    std::size_t offset = 2;
    while (offset + 4 <= file.size() && file[offset] == 0xFF) {
        const std::size_t end = offset + 2 + (file[offset + 2] << 8 | file[offset + 3]);
        if (file[offset + 1] == marker) {
            return { offset, end };
        }
        offset = end;
    }
    ADD_FAILURE() << "no marker 0x" << std::hex << int { marker };
    return { 0, 0 };
}

// The file with its frame header claiming width x height.
Bytes withFrameSize(Bytes file, const Segment& frame, int width, int height)
{
    file[frame.offset + 5] = static_cast<unsigned char>(height >> 8);
    file[frame.offset + 6] = static_cast<unsigned char>(height);
    file[frame.offset + 7] = static_cast<unsigned char>(width >> 8);
    file[frame.offset + 8] = static_cast<unsigned char>(width);
    return file;
}

Bytes sampleJpeg(const JpegOptions& options)
{
    return encodeJpeg(gradientSamples(options.width, options.height, options.components), options);
}

// Every pixel of the texture, read top row first, against libjpeg's decode: colour files
// byte for byte, greyscale files as three equal bytes per pixel.
void expectSameAsLibrary(const Texture& texture, const Bytes& file)
{
    const JpegSamples reference = decodeJpeg(file);
    const int components = reference.components;
    ASSERT_EQ(texture.components, 3);
    ASSERT_EQ(reference.width, texture.width);
    ASSERT_EQ(reference.height, texture.height);
    ASSERT_TRUE(components == 1 || components == 3) << components;
    for (int y = 0; y < texture.height; ++y) {
        const Bytes row = textureRow(texture, texture.height - 1 - y);
        for (int x = 0; x < texture.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                const std::size_t source = (static_cast<std::size_t>(y) * texture.width + x) * components;
                ASSERT_EQ(row[x * 3 + c], reference.samples[source + (components == 1 ? 0 : c)])
                    << "picture row " << y << ", column " << x << ", channel " << c;
            }
        }
    }
}

struct JpegCase {
    const char* name;
    JpegOptions options;
};

std::string caseName(const testing::TestParamInfo<JpegCase>& info)
{
    return info.param.name;
}

class JpegKinds : public testing::TestWithParam<JpegCase> { };

TEST_P(JpegKinds, DecodesAsTheLibraryDoesWithTheTopRowLast)
{
    const Bytes file = sampleJpeg(GetParam().options);
    const std::unique_ptr<Texture> texture = loadJpeg(file);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, GetParam().options.width);
    EXPECT_EQ(texture->height, GetParam().options.height);
    expectSameAsLibrary(*texture, file);
}

INSTANTIATE_TEST_SUITE_P(Files, JpegKinds,
    testing::Values(JpegCase { "Colour2x3", JpegOptions{2, 3, 3, false, false, 0} },
        JpegCase { "Colour444Odd", JpegOptions{37, 19, 3, false, false, 0} },
        JpegCase { "Colour420Odd", JpegOptions{37, 19, 3, true, false, 0} },
        JpegCase { "Grey", JpegOptions{33, 17, 1, false, false, 0} },
        JpegCase { "ProgressiveColour", JpegOptions{40, 24, 3, true, true, 0} },
        JpegCase { "ProgressiveGrey", JpegOptions{21, 30, 1, false, true, 0} },
        JpegCase { "RestartEveryMcu", JpegOptions{50, 20, 3, true, false, 1} },
        JpegCase { "RestartProgressive", JpegOptions{50, 20, 3, false, true, 3} },
        JpegCase { "OnePixel", JpegOptions{1, 1, 3, false, false, 0} }),
    caseName);

TEST(JpegLoader, DataThatIsNotJpegGivesNull)
{
    const Bytes png = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13 };
    const Bytes text = { 'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g' };
    const Bytes startOnly = { 0xFF, 0xD8 };
    const Bytes startAndEnd = { 0xFF, 0xD8, 0xFF, 0xD9 };
    for (const Bytes& file : { Bytes {}, png, text, startOnly, startAndEnd }) {
        EXPECT_EQ(loadJpeg(file), nullptr) << file.size() << " bytes";
    }
}

// Four-channel files store CMYK inverted (0 is full ink); each channel becomes
// (255 - ink) x (255 - black) / 255, rounded. A flat picture at quality 100 comes through the
// DCT unchanged, so plain CMYK must match to the byte; YCCK goes through the library's colour
// transform both ways, which rounds by at most 1.
TEST(JpegLoader, FourChannelFilesBecomeRgbAsPeersShowThem)
{
    struct Ink {
        const char* name;
        unsigned char stored[4];
        unsigned char rgb[3];
    };
    const Ink inks[] = {
        { "paper", { 255, 255, 255, 255 }, { 255, 255, 255 } },
        { "black ink only", { 255, 255, 255, 0 }, { 0, 0, 0 } },
        { "cyan", { 0, 255, 255, 255 }, { 0, 255, 255 } },
        { "magenta and yellow", { 255, 0, 0, 255 }, { 255, 0, 0 } },
        { "half black", { 255, 255, 255, 127 }, { 127, 127, 127 } },
        { "every ink", { 155, 205, 55, 225 }, { 137, 181, 49 } },
    };
    struct Layout {
        const char* name;
        bool ycck;
        bool adobeMarker;
        int tolerance;
    };
    const Layout layouts[] = { { "Adobe CMYK", false, true, 0 }, { "CMYK without the Adobe marker", false, false, 0 },
        { "YCCK", true, true, 1 } };
    for (const Layout& layout : layouts) {
        for (const Ink& ink : inks) {
            JpegOptions options { 16, 16, 4 };
            options.quality = 100;
            options.ycck = layout.ycck;
            options.adobeMarker = layout.adobeMarker;
            Bytes samples;
            for (int i = 0; i < 16 * 16; ++i) {
                samples.insert(samples.end(), ink.stored, ink.stored + 4);
            }
            const std::unique_ptr<Texture> texture = loadJpeg(encodeJpeg(samples, options));
            ASSERT_NE(texture, nullptr) << layout.name << ", " << ink.name;
            ASSERT_EQ(texture->components, 3);
            for (int i = 0; i < 16 * 16 * 3; ++i) {
                EXPECT_NEAR(texture->pixels[i], ink.rgb[i % 3], layout.tolerance)
                    << layout.name << ", " << ink.name << ", byte " << i;
            }
        }
    }
}

// Scan data cut short: the source ends the picture with a fake end-of-image marker, so the
// rows decoded before the cut are kept; rows well past the cut are not decoded at all and
// stay black. The same holds when the cut data is followed by an end-of-image marker of its
// own: the decoder finds the scan data ended before the picture. A cut before the scan
// leaves no image at all.
TEST(JpegLoader, TruncatedScanKeepsTheRowsBeforeTheCut)
{
    const Bytes file = sampleJpeg(JpegOptions{64, 256, 3, false, false, 0});
    Bytes cut(file.begin(), file.begin() + static_cast<long>(file.size() * 3 / 10));
    Bytes cutThenEnd = cut;
    cutThenEnd.insert(cutThenEnd.end(), { 0xFF, 0xD9 });
    const std::unique_ptr<Texture> whole = loadJpeg(file);
    ASSERT_NE(whole, nullptr);
    for (const Bytes& shortened : { cut, cutThenEnd }) {
        const std::unique_ptr<Texture> truncated = loadJpeg(shortened);
        ASSERT_NE(truncated, nullptr);
        ASSERT_EQ(truncated->width, 64);
        ASSERT_EQ(truncated->height, 256);
        for (int pictureRow = 0; pictureRow < 16; ++pictureRow) {
            EXPECT_EQ(textureRow(*truncated, 255 - pictureRow), textureRow(*whole, 255 - pictureRow)) << pictureRow;
        }
        const Bytes black(64 * 3, 0);
        for (int textureRowIndex = 0; textureRowIndex < 64; ++textureRowIndex) {
            EXPECT_EQ(textureRow(*truncated, textureRowIndex), black) << textureRowIndex;
        }
    }
}

// A file that ends right after its scan data, without its end-of-image marker, holds every
// block: the decoder reads past the end before it has decoded the last of them, and every
// row still comes out as the library decodes it.
TEST(JpegLoader, MissingEndOfImageKeepsEveryRow)
{
    for (const JpegOptions& kind : { JpegOptions{8, 2048, 1}, JpegOptions{16, 1024, 3, true} }) {
        const Bytes file = encodeJpeg(Bytes(static_cast<std::size_t>(kind.width) * kind.height * kind.components, 97), kind);
        const Bytes withoutEnd(file.begin(), file.end() - 2);
        const std::unique_ptr<Texture> texture = loadJpeg(withoutEnd);
        ASSERT_NE(texture, nullptr);
        expectSameAsLibrary(*texture, file);
    }
}

// A restart interval whose data is lost leaves the decoder short of data only until the
// next restart marker: the intervals after it decode as the library decodes them.
TEST(JpegLoader, LostRestartIntervalKeepsTheRowsAfterIt)
{
    const Bytes file = sampleJpeg(JpegOptions{64, 256, 1, false, false, 8});
    std::vector<std::size_t> restarts;
    for (std::size_t i = findSegment(file, 0xDA).end; i + 1 < file.size(); ++i) {
        if (file[i] == 0xFF && file[i + 1] >= 0xD0 && file[i + 1] <= 0xD7) {
            restarts.push_back(i);
        }
    }
    ASSERT_GT(restarts.size(), 20u);
    Bytes damaged(file.begin(), file.begin() + static_cast<long>(restarts[3] + 2));
    damaged.insert(damaged.end(), file.begin() + static_cast<long>(restarts[4]), file.end());
    const std::unique_ptr<Texture> texture = loadJpeg(damaged);
    ASSERT_NE(texture, nullptr);
    expectSameAsLibrary(*texture, damaged);
}

// Every prefix of the file: before the scan header nothing can be decoded; from the end of
// a baseline file's only scan header on there is always a picture. A progressive file has
// more table segments further on, and a cut inside one of them is a fatal error. Each prefix
// ends right before an inaccessible page, so any read past it crashes.
TEST(JpegLoader, EveryPrefixStaysWithinTheData)
{
    for (const JpegOptions& kind : { JpegOptions{24, 16, 3, true, false, 2}, JpegOptions{24, 16, 3, false, true, 0} }) {
        const Bytes file = sampleJpeg(kind);
        const Segment scan = findSegment(file, 0xDA);
        for (std::size_t length = 0; length < file.size(); ++length) {
            const std::unique_ptr<Texture> texture = loadJpeg(Bytes(file.begin(), file.begin() + static_cast<long>(length)));
            if (length <= scan.offset) {
                EXPECT_EQ(texture, nullptr) << length;
            }
            if (length == scan.end || (length > scan.end && !kind.progressive)) {
                EXPECT_NE(texture, nullptr) << length;
            }
            if (texture) {
                EXPECT_EQ(texture->width, 24);
                EXPECT_EQ(texture->height, 16);
            }
        }
    }
}

// A segment whose length runs past the end of the data is skipped only up to the end.
TEST(JpegLoader, SkipPastTheEndStopsThere)
{
    const Bytes applicationSegment = { 0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF, 'E', 'x', 'i', 'f' };
    const Bytes comment = { 0xFF, 0xD8, 0xFF, 0xFE, 0x40, 0x00, 'h', 'i' };
    EXPECT_EQ(loadJpeg(applicationSegment), nullptr);
    EXPECT_EQ(loadJpeg(comment), nullptr);

    Bytes valid = sampleJpeg(JpegOptions{8, 8, 3, false, false, 0});
    const Bytes longComment = { 0xFF, 0xFE, 0x7F, 0xFF, 'x' };
    valid.insert(valid.end() - 2, longComment.begin(), longComment.end());
    valid.resize(valid.size() - 2);
    const std::unique_ptr<Texture> texture = loadJpeg(valid);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 8);
}

// A second frame header after the scan is a fatal error that the library raises only after
// the texture exists; the load fails and releases it (the sanitizer build checks the leak).
TEST(JpegLoader, FatalErrorAfterTheScanlinesGivesNull)
{
    Bytes file = sampleJpeg(JpegOptions{16, 16, 3, false, false, 0});
    const Segment frame = findSegment(file, 0xC0);
    const Bytes duplicateFrame(file.begin() + static_cast<long>(frame.offset), file.begin() + static_cast<long>(frame.end));
    file.insert(file.end() - 2, duplicateFrame.begin(), duplicateFrame.end());
    EXPECT_EQ(loadJpeg(file), nullptr);
}

TEST(JpegLoader, SizeRuleOnTheFrameHeader)
{
    const Bytes file = sampleJpeg(JpegOptions{8, 8, 3, false, false, 0});
    const Segment frame = findSegment(file, 0xC0);
    struct Case {
        int width;
        int height;
        bool accepted;
    };
    for (const Case& size : { Case { 16384, 8, true }, Case { 16385, 8, false }, Case { 8, 16385, false },
             Case { 20000, 20000, false }, Case { 0, 8, false } }) {
        const Bytes patched = withFrameSize(file, frame, size.width, size.height);
        const std::unique_ptr<Texture> texture = loadJpeg(patched);
        EXPECT_EQ(texture != nullptr, size.accepted) << size.width << "x" << size.height;
        if (texture) {
            EXPECT_EQ(texture->width, size.width);
            EXPECT_EQ(texture->height, size.height);
        }
    }
}

// Arithmetic coding has no bits-per-block floor, so multi-scan files are held to a picture
// size instead: up to 4 megapixels load (here from a file whose data covers only its first
// blocks), more are refused with the limit in the reason.
TEST(JpegLoader, ArithmeticMultiScanPixelLimit)
{
    JpegOptions options {16, 16, 3};
    options.progressive = true;
    options.arithmetic = true;
    const Bytes file = sampleJpeg(options);
    const Segment frame = findSegment(file, 0xCA);
    struct Case {
        int width;
        int height;
        bool accepted;
    };
    for (const Case& size : { Case { 2048, 2048, true }, Case { 4096, 1024, true }, Case { 2049, 2048, false },
             Case { 16384, 16384, false } }) {
        const Bytes patched = withFrameSize(file, frame, size.width, size.height);
        const std::unique_ptr<Texture> texture = loadJpeg(patched);
        EXPECT_EQ(texture != nullptr, size.accepted) << size.width << "x" << size.height;
        if (!size.accepted) {
            EXPECT_NE(std::string(lastLoadFailure()).find("is over the 4194304-pixel limit"), std::string::npos)
                << lastLoadFailure();
        }
    }
}

// A complete arithmetic-coded file reaches its end-of-image marker long before its last
// rows come out; every row is still decoded.
TEST(JpegLoader, CompleteArithmeticFileDecodesEveryRow)
{
    JpegOptions options {16, 2048, 1};
    options.arithmetic = true;
    const Bytes file = encodeJpeg(Bytes(16 * 2048, 97), options);
    const std::unique_ptr<Texture> texture = loadJpeg(file);
    ASSERT_NE(texture, nullptr);
    expectSameAsLibrary(*texture, file);
    EXPECT_EQ(textureRow(*texture, 0), Bytes(16 * 3, 97));
}

} // namespace
