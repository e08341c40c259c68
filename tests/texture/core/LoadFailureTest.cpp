// Refusals through the front door, with the words the reason must hold: the file system, the
// choice of loader, and a few refusals of each loader on the way (each loader's own test file
// holds the rest); and a success, which clears the reason.
#include "BmpFile.h"
#include "DdsFile.h"
#include "EncodedImages.h"
#include "LoaderTestBytes.h"
#include "ScratchDirectory.h"
#include "TestBytes.h"
#include "TgaFile.h"

#include "BmpLoader.h"
#include "LoaderRegistry.h"
#include "Texture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

using namespace glintvale;
using namespace imagefiles;

namespace {

// Writes the most significant byte first, so 0x01020304 at offset 0 gives 01 02 03 04. at() throws
// std::out_of_range if the four bytes run past the end.
void putBigEndian32(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes.at(offset + i) = static_cast<unsigned char>(value >> (24 - 8 * i));
    }
}

// A 1x1 grey PNG whose header claims width x height, its checksum made to match.
Bytes pngClaiming(std::uint32_t width, std::uint32_t height)
{
    PngOptions options;
    Bytes file = encodePng({128}, options);
    // The 8-byte signature and the 4-byte length put the IHDR type at byte 12, the width at 16 and
    // the height at 20. A cut at 20 therefore ends inside the IHDR data.
    constexpr std::size_t ihdrType = 12;
    putBigEndian32(file, ihdrType + 4, width);
    putBigEndian32(file, ihdrType + 8, height);
    // The CRC covers the 4-byte type and the 13 data bytes but not the length, and it is stored at
    // 12 + 4 + 13 = 29, the byte checksum.png zeroes.
    const uLong crc = crc32(0, file.data() + ihdrType, 4 + 13);
    putBigEndian32(file, ihdrType + 4 + 13, static_cast<std::uint32_t>(crc));
    return file;
}

// A PNG made chunk by chunk: IHDR for width x 1 of the colour type at 8 bits, the extra
// chunks, one IDAT holding `rows` (filter bytes included) deflated, IEND.
Bytes pngChunk(const char* type, const Bytes& data)
{
    // Length, type, data and CRC take 4 + 4 + n + 4 bytes, so an empty IEND chunk is 12 bytes.
    // This is why cutting 12 bytes from a file removes exactly its IEND.
    Bytes chunk(8 + data.size() + 4);
    putBigEndian32(chunk, 0, static_cast<std::uint32_t>(data.size()));
    // Copies exactly four characters of type, so callers pass four-character names.
    std::copy(type, type + 4, chunk.begin() + 4);
    std::copy(data.begin(), data.end(), chunk.begin() + 8);
    putBigEndian32(chunk, 8 + data.size(), static_cast<std::uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(4 + data.size()))));
    return chunk;
}

Bytes pngWithRows(std::uint32_t width, int colorType, const std::vector<Bytes>& extraChunks, const Bytes& rows)
{
    // Width, height 1, bit depth 8 and colour type; compression, filter and interlace stay 0.
    Bytes header(13, 0);
    putBigEndian32(header, 0, width);
    putBigEndian32(header, 4, 1);
    header[8] = 8;
    header[9] = static_cast<unsigned char>(colorType);
    // compressBound gives the largest size compress can need; compress then stores the real size,
    // and the stream is trimmed to it.
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    Bytes stream(size);
    compress(stream.data(), &size, rows.data(), static_cast<uLong>(rows.size()));
    stream.resize(size);
    Bytes file = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    std::vector<Bytes> chunks = { pngChunk("IHDR", header) };
    chunks.insert(chunks.end(), extraChunks.begin(), extraChunks.end());
    // Chunks go IHDR, extras, IDAT, IEND. IHDR ends at 8 + 12 + 13 = 33, so the first extra chunk,
    // or else the IDAT, starts at byte 33, as the reasons below name.
    chunks.push_back(pngChunk("IDAT", stream));
    chunks.push_back(pngChunk("IEND", {}));
    for (const Bytes& chunk : chunks) {
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    return file;
}

// A 16x16 JPEG whose frame header (baseline, progressive, or either arithmetic-coded) claims
// width x height.
Bytes jpegClaiming(int width, int height, JpegOptions options = JpegOptions{16, 16, 3})
{
    Bytes file = encodeJpeg(gradientSamples(16, 16, options.components), options);
    // The bound i + 8 < size keeps every byte written below inside the file. Only the first frame
    // header found is changed, and a file without one comes back unchanged.
    for (std::size_t i = 0; i + 8 < file.size(); ++i) {
        const unsigned char marker = file[i + 1];
        if (file[i] == 0xFF && (marker == 0xC0 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA)) { // start of frame: length, precision, height, width
            // At i sits 0xFF and at i + 1 the marker; then come two length bytes, the precision,
            // the height at i + 5 and the width at i + 7, each big-endian. For example, 20000 is
            // stored as 0x4E 0x20.
            file[i + 5] = static_cast<unsigned char>(height >> 8);
            file[i + 6] = static_cast<unsigned char>(height);
            file[i + 7] = static_cast<unsigned char>(width >> 8);
            file[i + 8] = static_cast<unsigned char>(width);
            break;
        }
    }
    return file;
}

JpegOptions arithmeticProgressive(int components)
{
    JpegOptions options {16, 16, components};
    options.progressive = true;
    options.arithmetic = true;
    return options;
}

// An arithmetic-coded progressive CMYK file claiming width x height, its scans repeated
// `times` times: every scan decodes every block it covers, data or not.
Bytes jpegWithScansRepeated(int width, int height, int times)
{
    // Four components, arithmetic coding and progressive scans give the decoder the most work per
    // block.
    const Bytes file = jpegClaiming(width, height, arithmeticProgressive(4));
    const unsigned char startOfScan[] = {0xFF, 0xDA};
    const auto scans = std::search(file.begin(), file.end(), std::begin(startOfScan), std::end(startOfScan));
    // Keeps everything before the first start-of-scan marker; the copies below run from that
    // marker up to the file's last two bytes, and then the end marker 0xFF 0xD9 is appended once.
    Bytes repeated(file.begin(), scans);
    for (int i = 0; i < times; ++i) {
        repeated.insert(repeated.end(), scans, file.end() - 2);
    }
    repeated.insert(repeated.end(), {0xFF, 0xD9});
    return repeated;
}

// Shared by both tests. Its first 10 bytes cut the 14-byte file header; its first 30 bytes leave
// 30 − 14 = 16 of the 40-byte info header; its first 20 bytes leave 6 of them.
const Bytes validBmp = bmpFile(BmpHeaderFields {}, {}, {1, 2, 3, 0});

enum FileState { Written, Absent };

struct Refusal {
    const char* name;
    // An Absent case relies on the name being missing, or on the folder made at the start of the
    // test.
    FileState state; // Absent: not written, so whatever is at the name (or nothing) is loaded
    Bytes bytes;
    const char* reason; // words the reason must contain
};

// A 4x4 DX10 file whose resource dimension and array size are then overridden.
ddsfile::Fields dx10With(std::uint32_t dxgiFormat, std::uint32_t dimension, std::uint32_t arraySize)
{
    ddsfile::Fields fields = ddsfile::dx10(dxgiFormat, 4, 4);
    fields.resourceDimension = dimension;
    fields.arraySize = arraySize;
    return fields;
}

} // namespace

TEST(LoadFailure, EveryRefusalSaysWhy)
{
    ScratchDirectory scratch;
    // A folder named like a BMP: loading it must fail as "not a regular file", and its dot must
    // not lend an extension to files inside it.
    std::filesystem::create_directory("folder.bmp");

    TgaFields mapped16 = tgaColourMappedFields(1, 1, 1, 24);
    // A dimension of 0 with the volume flag and a depth of 4 asks for 4 slices of 64 bytes, while
    // the file holds 64.
    ddsfile::Fields unsetDimensionVolume = dx10With(28, 0, 1);
    unsetDimensionVolume.caps2 = ddsfile::caps2Volume;
    unsetDimensionVolume.depth = 4;
    ddsfile::Fields volumeCube = dx10With(28, ddsfile::texture3d, 1);
    volumeCube.miscFlags = ddsfile::miscTextureCube;
    mapped16.pixelDepth = 16;
    TgaFields withId{2, 24, 1, 1};
    withId.idLength = 5;
    // One row of one grey pixel: filter byte 0, then the sample 9.
    const Bytes oneGreyPixel = pngWithRows(1, 0, {}, {0, 9});
    // A colour profile before the header, which libpng's default reading refuses.
    Bytes profileFirst(oneGreyPixel.begin(), oneGreyPixel.begin() + 8);
    // Inserted right after the signature, so the iCCP chunk starts at byte 8, ahead of IHDR.
    const Bytes profile = pngChunk("iCCP", {'p', 0, 0});
    profileFirst.insert(profileFirst.end(), profile.begin(), profile.end());
    profileFirst.insert(profileFirst.end(), oneGreyPixel.begin() + 8, oneGreyPixel.end());
    PngOptions rgb4x4;
    rgb4x4.width = 4;
    rgb4x4.height = 4;
    rgb4x4.colorType = 2;

    // Longer than any extension, so only the file name's own (missing) dot can be the reason.
    const std::string longNameInDottedFolder = "folder.bmp/" + std::string(130, 'p');
    BmpHeaderFields overlapping{1, 1, 16, bmpBitFields};
    // Red 0xF800 and green 0xFC00 share bits. The file is cut at 14 + 40 + 4, so only 4 of the 12
    // bytes of mask table remain.
    overlapping.masks = {0xF800, 0xFC00, 0x1F, 0};
    BmpHeaderFields broken{1, 1, 32, bmpAlphaBitFields};
    // The alpha mask 0xF00F0000 has two separate runs of bits.
    broken.masks = {0xFF0000, 0xFF00, 0xFF, 0xF00F0000};
    BmpHeaderFields tooWide{1, 1, 16, bmpBitFields};
    // The red mask 0x1F0000 sits above bit 15 of a 16-bit pixel.
    tooWide.masks = {0x1F0000, 0x7E0, 0x1F, 0};

    // TGA files carry no signature: by their content no loader is chosen.
    const Bytes validTga = tgaFile(TgaFields{2, 24, 1, 1}, {1, 2, 3});
    // Too long to be an extension, so it counts as none.
    const std::string longExtension = "a." + std::string(127, 'e');

    // The first five use a valid TGA, which has no signature, so only the name can choose a
    // loader. Sizes drive many reasons: a 2x2 24-bit BMP pads each row to 8 bytes and needs 16; a
    // 256-entry palette needs 256 × 4 = 1024 bytes and is cut at 54 + 12; a 1x1 24-bit TGA needs 3
    // bytes. Each side of 20000 is over the 16384 limit, and 2049x2048 is just over 2048 × 2048 =
    // 4194304 pixels.
    const Refusal refusals[] = {
        {"image", Written, validTga, "the file name has no extension"},
        {"folder.bmp/picture", Written, validTga, "the file name has no extension"},
        {longNameInDottedFolder.c_str(), Written, validTga, "the file name has no extension"},
        {longExtension.c_str(), Written, validTga, "the file name has no extension"},
        {"image.xyz", Written, validTga, "no loader for the extension \"xyz\""},
        {"missing.bmp", Absent, {}, "cannot open the file: No such file or directory"},
        {"folder.bmp", Absent, {}, "not a regular file"},
        {"empty.bmp", Written, {}, "the file is empty"},
        {"signature.bmp", Written, withByte(validBmp, 1, 'X'), "not a BMP file"},
        {"file-header.bmp", Written, firstBytes(validBmp, 10), "the BMP file header ends at byte 10 of 14"},
        {"info-header.bmp", Written, firstBytes(validBmp, 30), "the BMP info header ends at byte 16 of 40"},
        {"masks.bmp", Written, firstBytes(bmpFile(overlapping, {}, {1, 2, 0, 0}), 14 + 40 + 4), "the BMP bit-mask table ends at byte 4 of 12"},
        {"mask-in-pieces.bmp", Written, bmpFile(broken, {}, {1, 2, 3, 4}), "the BMP alpha mask 0xF00F0000 is not one run of bits"},
        {"mask-too-wide.bmp", Written, bmpFile(tooWide, {}, {1, 2, 0, 0}), "the BMP red mask 0x001F0000 is wider than the 16-bit pixel"},
        {"huge.bmp", Written, bmpFile(BmpHeaderFields{20000, 20000, 24}, {}, {}), "the image is 20000x20000 and the limit is 16384 per side"},
        {"palette.bmp", Written, firstBytes(bmpFile(BmpHeaderFields{1, 1, 8}, countingPalette(256), {0, 0, 0, 0}), 54 + 12), "the BMP palette ends at byte 12 of 1024"},
        {"pixels.bmp", Written, bmpFile(BmpHeaderFields{2, 2, 24}, {}, Bytes(12, 0)), "the BMP pixel data ends at byte 12 of 16"},
        {"rle-end.bmp", Written, bmpFile(BmpHeaderFields{2, 2, 8, 1}, countingPalette(256), {2, 1, 0, 0}), "the BMP run-length data ends before its end-of-bitmap marker"},
        {"header.tga", Written, firstBytes(tgaFile(TgaFields{2, 24, 1, 1}, {1, 2, 3}), 4), "the TGA header ends at byte 4 of 18"},
        {"type-4.tga", Written, tgaFile(TgaFields{4, 24, 1, 1}, {1, 2, 3}), "TGA image type 4 is not supported"},
        {"4-bit.tga", Written, tgaFile(TgaFields{3, 4, 1, 1}, {1}), "4 bits per pixel is not supported"},
        {"mapped-16.tga", Written, tgaFile(mapped16, {1, 2, 3, 0, 0}), "colour-mapped images with 16-bit indices are not supported"},
        {"map-8.tga", Written, tgaFile(tgaColourMappedFields(1, 1, 1, 8), {1, 0}), "TGA colour-map entries of 8 bits are not supported"},
        {"no-height.tga", Written, tgaFile(TgaFields{2, 24, 1, 0}, {}), "the image is 1x0 and each side must be at least 1"},
        {"image-id.tga", Written, tgaFile(withId, {'g', 'l'}), "the TGA image ID ends at byte 2 of 5"},
        {"colour-map.tga", Written, tgaFile(tgaColourMappedFields(1, 1, 4, 24), {1, 2, 3, 4, 5}), "the TGA colour map ends at byte 5 of 12"},
        {"pixels.tga", Written, tgaFile(TgaFields{2, 24, 1, 1}, {1, 2}), "the TGA pixel data holds 2 bytes and the picture needs at least 3"},
        {"rle-end.tga", Written, tgaFile(TgaFields{10, 24, 2, 2}, {/* raw packet of 4 */ 3, 1, 2, 3, 4, 5, 6}), "the TGA run-length data ends before the last row"},
        {"signature.dds", Written, {'d', 'd', 's', ' ', 0, 0, 0, 0}, "not a DDS file"},
        {"header.dds", Written, firstBytes(ddsfile::file(ddsfile::compressed("DXT1", 4, 4), {}), 60), "the DDS header ends at byte 60 of 128"},
        {"dxt2.dds", Written, ddsfile::file(ddsfile::compressed("DXT2", 4, 4), Bytes(16, 0)), "DDS FourCC \"DXT2\" is not supported"},
        {"huge.dds", Written, ddsfile::file(ddsfile::compressed("DXT1", 20000, 20000), Bytes(16, 0)), "the image is 20000x20000 and the limit is 16384 per side"},
        {"12-bit.dds", Written, ddsfile::file(ddsfile::uncompressed(1, 1, ddsfile::rgb, 12, 0xF00, 0xF0, 0xF, 0), Bytes(4, 0)), "12 bits per pixel is not supported"},
        {"no-masks.dds", Written, ddsfile::file(ddsfile::uncompressed(1, 1, ddsfile::rgb, 8, 0, 0, 0, 0), Bytes(4, 0)), "the DDS pixel format has no colour or alpha mask"},
        {"mask-in-pieces.dds", Written, ddsfile::file(ddsfile::uncompressed(1, 1, ddsfile::rgb, 16, 0xF00F, 0xF0, 0, 0), Bytes(4, 0)), "the DDS red mask 0x0000F00F is not one run of bits"},
        {"masks-overlap.dds", Written, ddsfile::file(ddsfile::uncompressed(1, 1, ddsfile::rgb, 16, 0xF800, 0x0FE0, 0x1F, 0), Bytes(4, 0)), "the DDS green mask 0x00000FE0 overlaps the red mask 0x0000F800"},
        {"mask-too-wide.dds", Written, ddsfile::file(ddsfile::uncompressed(1, 1, ddsfile::rgb | ddsfile::alphaPixels, 24, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), Bytes(4, 0)), "the DDS alpha mask 0xFF000000 is wider than the 24-bit pixel"},
        {"dx10-header.dds", Written, firstBytes(ddsfile::file(ddsfile::dx10(28, 1, 1), {}), 140), "the DDS DX10 header ends at byte 12 of 20"},
        {"dx10-no-pixels.dds", Written, ddsfile::file(ddsfile::dx10(98, 4, 4), {}), "the DDS file holds no pixel data"},
        {"dx10-1d.dds", Written, ddsfile::file(dx10With(28, ddsfile::texture1d, 1), Bytes(4, 0)), "the DDS file holds a 1D texture; only 2D textures are read"},
        {"dx10-volume-cube.dds", Written, ddsfile::file(volumeCube, Bytes(64, 0)), "the DDS volume texture has the cube-map flag; a volume is no cube map"},
        {"dx10-buffer.dds", Written, ddsfile::file(dx10With(28, 1, 1), Bytes(4, 0)), "the DDS resource dimension 1 is not a texture"},
        {"dx10-integer.dds", Written, ddsfile::file(ddsfile::dx10(30, 1, 1), Bytes(4, 0)), "DXGI format 30 (R8G8B8A8_UINT) is not supported"},
        {"dx10-depth.dds", Written, ddsfile::file(ddsfile::dx10(45, 1, 1), Bytes(4, 0)), "DXGI format 45 (D24_UNORM_S8_UINT) is not supported"},
        {"dx10-video.dds", Written, ddsfile::file(ddsfile::dx10(107, 1, 1), Bytes(4, 0)), "DXGI format 107 (YUY2) is not supported"},
        {"dx10-unknown.dds", Written, ddsfile::file(ddsfile::dx10(200, 1, 1), Bytes(4, 0)), "DXGI format 200 (not a DXGI format) is not supported"},
        {"dx10-unset-dimension-volume.dds", Written, ddsfile::file(unsetDimensionVolume, Bytes(64, 0)), "the DDS header gives 4 slices of 64 bytes and the file holds 64"},
        {"d3d-format-117.dds", Written, ddsfile::file(ddsfile::compressed("\x75\0\0\0", 1, 1), Bytes(4, 0)), "the DDS FourCC holds D3D format 117, which is not supported"},
        {"dx10-huge-array.dds", Written, ddsfile::file(dx10With(98, ddsfile::texture2d, 0xFFFFFFFF), Bytes(64, 0)), "the DDS header gives 4294967295 slices of 16 bytes and the file holds 64"},
        {"palette.dds", Written, ddsfile::file(ddsfile::uncompressed(1, 1, ddsfile::paletteIndexed8, 8, 0, 0, 0, 0), Bytes(100, 0)), "the DDS palette ends at byte 100 of 1024"},
        {"signature.jpg", Written, {'G', 'I', 'F', '8', '9', 'a'}, "libjpeg: Not a JPEG file: starts with 0x47 0x49"},
        {"no-image.jpeg", Written, {0xFF, 0xD8}, "libjpeg: JPEG datastream contains no image"},
        {"huge.jpg", Written, jpegClaiming(20000, 20000), "the image is 20000x20000 and the limit is 16384 per side"},
        {"arithmetic-progressive.jpg", Written, jpegClaiming(2049, 2048, arithmeticProgressive(3)), "an arithmetic-coded multi-scan JPEG of 2049x2048 is over the 4194304-pixel limit"},
        {"arithmetic-scans.jpg", Written, jpegWithScansRepeated(2048, 2048, 3), "an arithmetic-coded multi-scan JPEG of 2048x2048 is over the limit of 3145728 block decodes in its first"},
        {"signature.png", Written, {'G', 'I', 'F', '8', '9', 'a', 0, 0}, "not a PNG file"},
        {"cut.png", Written, firstBytes(pngClaiming(1, 1), 20), "the IHDR data ends at byte 20"},
        {"cut-image-data.png", Written, firstBytes(encodePng(std::vector<unsigned>(48, 7), rgb4x4), 50), "the IDAT data ends at byte 50"},
        {"cut-before-end.png", Written, firstBytes(oneGreyPixel, oneGreyPixel.size() - 12), ", before its IEND chunk"},
        {"checksum.png", Written, withByte(pngClaiming(1, 1), 29, 0), "the IHDR chunk's CRC does not match (chunk at byte 8)"},
        {"image-data-checksum.png", Written, withByte(oneGreyPixel, 45, 0), "the IDAT chunk's CRC does not match (chunk at byte 33)"},
        {"colour-type-5.png", Written, pngWithRows(1, 5, {}, {0, 9}), "the IHDR chunk gives colour type 5, which PNG does not have"},
        {"profile-first.png", Written, profileFirst, "the iCCP chunk at byte 8 comes before the IHDR chunk"},
        {"critical-chunk.png", Written, pngWithRows(1, 0, {pngChunk("ABCD", {})}, {0, 9}), "the ABCD chunk at byte 33 is critical and not one PNG defines"},
        {"no-palette.png", Written, pngWithRows(1, 3, {}, {0, 0}), "the IDAT chunk at byte 33 comes before the PLTE chunk a palette image needs"},
        {"filter-type-5.png", Written, pngWithRows(1, 0, {}, {5, 9}), "row 0 has filter type 5; PNG has 0 to 4"},
        {"short-image-data.png", Written, pngWithRows(4, 0, {}, {0, 9, 9}), "the image data from byte 33 inflates to 3 bytes; the header needs 5"},
        {"huge.png", Written, pngClaiming(20000, 20000), "the image is 20000x20000 and the limit is 16384 per side"},
    };
    // Every refusal may print a library line; stderr is captured around the whole loop and
    // discarded, since only the reason is checked here.
    testing::internal::CaptureStderr();
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        if (refusal.state == Written) {
            writeFile(refusal.name, refusal.bytes);
        }
        // Wrapping in unique_ptr frees the texture if a case loads after all.
        EXPECT_EQ(std::unique_ptr<Texture>(loadTexture(refusal.name)), nullptr);
        // A substring match, so the reason may carry more detail; cut-before-end checks only the
        // end of its reason.
        EXPECT_NE(std::string(lastLoadFailure()).find(refusal.reason), std::string::npos)
            << "reason: " << lastLoadFailure();
    }
    testing::internal::GetCapturedStderr();
}

TEST(LoadFailure, SuccessClearsTheReason)
{
    ScratchDirectory scratch;
    writeFile("good.bmp", validBmp);
    // A failed load first leaves a non-empty reason, so the check below shows that a success
    // empties it.
    testing::internal::CaptureStderr();
    EXPECT_EQ(std::unique_ptr<Texture>(loadTexture("missing.bmp")), nullptr);
    testing::internal::GetCapturedStderr();
    ASSERT_STRNE(lastLoadFailure(), "");
    EXPECT_NE(std::unique_ptr<Texture>(loadTexture("good.bmp")), nullptr);
    EXPECT_STREQ(lastLoadFailure(), "");

    // A loader called directly keeps the same record.
    BmpLoader loader;
    // 20 bytes hold the 14-byte file header and 6 bytes of the 40-byte info header, the numbers
    // the reason gives.
    FileData broken("broken.bmp", validBmp.data(), 20);
    EXPECT_EQ(std::unique_ptr<Texture>(loader.load(&broken)), nullptr);
    EXPECT_STREQ(lastLoadFailure(), "the BMP info header ends at byte 6 of 40");
    // FileData takes the length as an int, hence the cast.
    FileData good("good.bmp", validBmp.data(), static_cast<int>(validBmp.size()));
    EXPECT_NE(std::unique_ptr<Texture>(loader.load(&good)), nullptr);
    EXPECT_STREQ(lastLoadFailure(), "");
}
