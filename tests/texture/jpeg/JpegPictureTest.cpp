// JPEG files as the picture model: grey stays one channel, colour and CMYK become RGB, the
// texels are libjpeg's own; the same info from the headers alone, refused as the decoder
// refuses them.
#include "EncodedImages.h"
#include "JpegDecoder.h"
#include "PictureChecks.h"

#include <gtest/gtest.h>

#include <string>

using namespace glintvale;
using namespace imagefiles;

namespace {

// Where the first segment with the marker starts, walking the segment lengths.
std::size_t segmentAt(const Bytes& file, unsigned char marker)
{
    std::size_t offset = 2;
    while (offset + 4 <= file.size() && file[offset] == 0xFF && file[offset + 1] != marker) {
        offset += 2 + (file[offset + 2] << 8 | file[offset + 3]);
    }
    return offset;
}

// The file with its frame header (baseline or progressive) claiming width x height.
Bytes withFrameSize(Bytes file, unsigned char marker, int width, int height)
{
    const std::size_t frame = segmentAt(file, marker);
    file[frame + 5] = static_cast<unsigned char>(height >> 8);
    file[frame + 6] = static_cast<unsigned char>(height);
    file[frame + 7] = static_cast<unsigned char>(width >> 8);
    file[frame + 8] = static_cast<unsigned char>(width);
    return file;
}

// libjpeg's decode of the file as RGBA, top row first.
Bytes libraryRgba(const Bytes& file)
{
    const JpegSamples decoded = decodeJpeg(file);
    Bytes rgba;
    for (int i = 0; i < decoded.width * decoded.height; ++i) {
        const unsigned char* sample = decoded.samples.get() + i * decoded.components;
        const bool grey = decoded.components == 1;
        rgba.insert(rgba.end(), {sample[0], sample[grey ? 0 : 1], sample[grey ? 0 : 2], 255});
    }
    return rgba;
}

} // namespace

TEST(JpegPicture, GreyStaysGreyAndColourIsRgb)
{
    struct Case {
        const char* name;
        JpegOptions options;
        Channels channels;
    };
    const Case cases[] = {
        {"grey.jpg", JpegOptions {33, 17, 1}, Channels::grey},
        {"grey-progressive.jpg", JpegOptions {21, 30, 1, false, true}, Channels::grey},
        {"colour.jpg", JpegOptions {37, 19, 3}, Channels::rgb},
        {"colour-420-progressive.jpg", JpegOptions {40, 24, 3, true, true}, Channels::rgb},
    };
    for (const Case& c : cases) {
        const Bytes file = encodeJpeg(gradientSamples(c.options.width, c.options.height, c.options.components), c.options);
        expectPicture(c.name, file, {c.channels, 3, libraryRgba(file)});
    }
}

// Flat ink at quality 100 comes through the DCT unchanged: (255 - ink) x (255 - black) / 255.
TEST(JpegPicture, CmykIsRgb)
{
    JpegOptions options {8, 8, 4};
    options.quality = 100;
    Bytes samples;
    Bytes rgba;
    for (int i = 0; i < 8 * 8; ++i) {
        samples.insert(samples.end(), {155, 205, 55, 225});
        rgba.insert(rgba.end(), {137, 181, 49, 255});
    }
    expectPicture("cmyk.jpg", encodeJpeg(samples, options), {Channels::rgb, 3, rgba});
}

TEST(JpegPicture, HeaderInfoRefusesAsTheDecoderDoes)
{
    const Bytes file = encodeJpeg(gradientSamples(16, 16, 3), JpegOptions {16, 16, 3});
    const Bytes progressive = encodeJpeg(gradientSamples(16, 16, 3), JpegOptions {16, 16, 3, false, true});
    expectHeadersRefused("text.jpg", {'h', 'e', 'l', 'l', 'o'}, "libjpeg: Not a JPEG file: starts with 0x68 0x65");
    expectHeadersRefused("wide.jpg", withFrameSize(file, 0xC0, 20000, 16),
        "the image is 20000x16 and the limit is 16384 per side");
    expectHeadersRefused("no-scan.jpg", Bytes(file.begin(), file.begin() + static_cast<long>(segmentAt(file, 0xDA))),
        "libjpeg: Invalid JPEG file structure: missing SOS marker");
    expectHeadersRefused("claims.jpg", withFrameSize(progressive, 0xC2, 16384, 16384),
        "a multi-scan JPEG of 16384x16384 has 12582912 blocks, which its " + std::to_string(progressive.size())
            + " bytes cannot hold");
}

// A second frame header after the scan is an error the library raises only once the rows are read.
TEST(JpegPicture, DamagePastTheScanPassesTheHeaderInfo)
{
    const Bytes file = encodeJpeg(gradientSamples(16, 16, 3), JpegOptions {16, 16, 3});
    const std::size_t frame = segmentAt(file, 0xC0);
    Bytes damaged = file;
    damaged.insert(damaged.end() - 2, file.begin() + static_cast<long>(frame),
        file.begin() + static_cast<long>(frame + 2 + (file[frame + 2] << 8 | file[frame + 3])));
    expectDamagePastHeaders("damaged.jpg", damaged, file);
}
