// Our PNG decoder against libpng's path (LibpngReference), file by file: the same pixels,
// components and row order, or both refusing. The files are written here byte by byte, so
// that every colour type, bit depth, filter type, interlace method and odd width is met, and
// then cut at every chunk boundary, damaged chunk by chunk and rearranged; PngSuite and the
// fuzzing seeds go through the same comparison.
#include "EncodedImages.h"
#include "LibpngReference.h"
#include "LoadFailure.h"
#include "PngLoader.h"
#include "PngTestFiles.h"
#include "TestBytes.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace glintvale;
using namespace imagefiles;

namespace {

using pngtest::appendU32;
using pngtest::chunk;

// The eight bytes every PNG file starts with; fileOf puts them before the chunks it writes.
constexpr unsigned char signatureBytes[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };

// The 13 bytes of IHDR data: width and height big-endian, then bit depth, colour type, compression
// method 0, filter method 0 and the interlace method, one byte each.
Bytes headerData(std::uint32_t width, std::uint32_t height, int depth, int colorType, int interlace)
{
    Bytes data;
    appendU32(data, width);
    appendU32(data, height);
    for (const int field : { depth, colorType, 0, 0, interlace }) {
        data.push_back(static_cast<unsigned char>(field));
    }
    return data;
}

// An image as a writer chooses to store it: raw rows of every pass, each filtered with a type
// the writer picks row by row.
struct RawImage {
    std::uint32_t width;
    std::uint32_t height;
    int depth;
    int colorType;
    int interlace;
    // Row by row, 5 picks (rowNumber + seed) % 5, and rowNumber counts across passes, so
    // consecutive rows and passes get different types.
    int filterChoice; // 0..4 for every row, 5 for a type that changes from row to row
    // Drives the noise in every row and also the file's shape: chunksOf adds tRNS when seed % 4 ==
    // 1, and paletteFor shortens the palette when seed % 3 == 0.
    unsigned seed;
};

int samplesOf(int colorType)
{
    return colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1;
}

// Paeth predictor with the format's tie order: a wins ties with b or c, then b wins ties with c.
unsigned char paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<unsigned char>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// The filtered form of `row` (raw bytes) under filter type `type`, `above` the raw row before.
Bytes filterRow(int type, const Bytes& row, const Bytes& above, std::size_t step)
{
    // One extra leading byte holds the filter type. Differences wrap modulo 256 through the
    // unsigned char cast. Sub and Paeth take 0 for the left neighbour inside the first pixel.
    Bytes out(1 + row.size());
    out[0] = static_cast<unsigned char>(type);
    for (std::size_t i = 0; i < row.size(); ++i) {
        const int a = i >= step ? row[i - step] : 0;
        const int b = above[i];
        const int c = i >= step ? above[i - step] : 0;
        // Average uses the integer floor of (a + b) / 2. Example: a 7, b 4 predicts 5, so a raw 9
        // is stored as 4.
        const int predicted = type == 1 ? a : type == 2 ? b : type == 3 ? (a + b) / 2 : type == 4 ? paeth(a, b, c) : 0;
        out[1 + i] = static_cast<unsigned char>(row[i] - predicted);
    }
    return out;
}

// The zlib stream's input: the filtered rows of every pass, random samples throughout.
Bytes filteredRows(const RawImage& image)
{
    // Each row is x start, y start, x step, y step for one Adam7 pass. The whole table holds a
    // single pass covering every pixel.
    static const std::uint32_t adam7[7][4] = { { 0, 0, 8, 8 }, { 4, 0, 8, 8 }, { 0, 4, 4, 8 }, { 2, 0, 4, 4 },
        { 0, 2, 2, 4 }, { 1, 0, 2, 2 }, { 0, 1, 1, 2 } };
    static const std::uint32_t whole[1][4] = { { 0, 0, 1, 1 } };
    const auto* passes = image.interlace ? adam7 : whole;
    const int passCount = image.interlace ? 7 : 1;
    const std::size_t bitsPerPixel = static_cast<std::size_t>(samplesOf(image.colorType)) * image.depth;
    // Bytes per complete pixel, and 1 for depths below a byte. Example: RGB at 16 bits is 48 bits,
    // so step 6. Grey at 2 bits gives step 1.
    const std::size_t step = bitsPerPixel < 8 ? 1 : bitsPerPixel / 8;
    Bytes out;
    unsigned rowNumber = 0;
    for (int p = 0; p < passCount; ++p) {
        const std::uint32_t* pass = passes[p];
        // Pixels in this pass's row, rounded up: ceil((W - xstart) / xstep). Example: width 5 in
        // the pass {4,0,8,8} gives (5 - 4 + 7) / 8 = 1. A pass that starts past the image gives 0.
        const std::uint32_t width = image.width > pass[0] ? (image.width - pass[0] + pass[2] - 1) / pass[2] : 0;
        const std::uint32_t height = image.height > pass[1] ? (image.height - pass[1] + pass[3] - 1) / pass[3] : 0;
        // An empty pass has no rows, so it contributes no filter-type bytes at all.
        if (width == 0) {
            continue;
        }
        const std::size_t rowBytes = (width * bitsPerPixel + 7) / 8;
        // Each pass starts with an all-zero row above, because its first row has no predecessor.
        Bytes above(rowBytes, 0);
        for (std::uint32_t y = 0; y < height; ++y, ++rowNumber) {
            // The noise seed mixes the image seed with the running row number, so rows in
            // different passes differ.
            Bytes row = noiseBytes(rowBytes, image.seed * 7919 + rowNumber);
            const int type = image.filterChoice < 5 ? image.filterChoice : static_cast<int>((rowNumber + image.seed) % 5);
            const Bytes filtered = filterRow(type, row, above, step);
            out.insert(out.end(), filtered.begin(), filtered.end());
            above = row;
        }
    }
    return out;
}

Bytes compressed(const Bytes& data)
{
    // compressBound sizes the buffer for the worst case. compress2 then writes the real length
    // back into size, and the buffer is shrunk to it. A zlib failure is recorded as a test
    // failure, not thrown.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 6), Z_OK);
    out.resize(size);
    return out;
}

// A palette smaller than the depth can index for some seeds, so that indices past its end occur.
Bytes paletteFor(const RawImage& image)
{
    // Only used for colour type 3, where the depth is at most 8. Example: depth 4 and seed 12 give
    // 1 + 12 % 16 = 13 entries, so indices 13 to 15 point past the palette.
    const int most = 1 << image.depth;
    const int entries = image.seed % 3 == 0 ? 1 + static_cast<int>(image.seed % most) : most;
    return noiseBytes(static_cast<std::size_t>(entries) * 3, image.seed + 1);
}

struct Chunk {
    std::string type;
    Bytes data;
};

Bytes fileOf(const std::vector<Chunk>& chunks)
{
    // chunk() builds each chunk's bytes. chunkBoundaries assumes a 12-byte overhead per chunk:
    // length, type and CRC.
    Bytes file(std::begin(signatureBytes), std::end(signatureBytes));
    for (const Chunk& c : chunks) {
        const Bytes bytes = chunk(c.type.c_str(), c.data);
        file.insert(file.end(), bytes.begin(), bytes.end());
    }
    return file;
}

// The chunks of a well-formed file for `image`; the image data split into `idatCount` chunks.
std::vector<Chunk> chunksOf(const RawImage& image, int idatCount = 1)
{
    std::vector<Chunk> chunks { { "IHDR", headerData(image.width, image.height, image.depth, image.colorType, image.interlace) } };
    if (image.colorType == 3) {
        chunks.push_back({ "PLTE", paletteFor(image) });
    }
    if (image.seed % 4 == 1) {
        // The tRNS shapes are: two palette alpha entries, three 16-bit RGB samples, or one 16-bit
        // grey sample. Colour types 4 and 6 already carry alpha and get none.
        const Bytes transparency = image.colorType == 3 ? Bytes { 0, 128 } : image.colorType == 2 ? Bytes { 0, 1, 0, 2, 0, 3 } : Bytes { 0, 1 };
        if (image.colorType != 4 && image.colorType != 6) {
            chunks.push_back({ "tRNS", transparency });
        }
    }
    const Bytes stream = compressed(filteredRows(image));
    // The + 1 keeps the number of pieces at or below idatCount. Example: a stream of 100 bytes
    // split 3 ways gives pieces of 34, 34 and 32. A very short stream can give fewer pieces than
    // asked.
    const std::size_t piece = stream.size() / idatCount + 1;
    for (std::size_t start = 0; start < stream.size(); start += piece) {
        chunks.push_back({ "IDAT", Bytes(stream.begin() + static_cast<long>(start),
                                       stream.begin() + static_cast<long>(std::min(stream.size(), start + piece))) });
    }
    chunks.push_back({ "IEND", {} });
    return chunks;
}

// Offsets at which each chunk starts, and the file's end.
std::vector<std::size_t> chunkBoundaries(const Bytes& file)
{
    std::vector<std::size_t> boundaries;
    // Starts just past the signature. The loop stops once fewer than 12 bytes remain, or when a
    // length runs past the data, so a cut file lists only the chunks whose header is whole.
    std::size_t at = 8;
    while (at + 12 <= file.size()) {
        boundaries.push_back(at);
        const std::size_t length = static_cast<std::size_t>(file[at]) << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
        // at + 12 <= size holds here, so the subtraction cannot wrap.
        if (length > file.size() - at - 12) {
            break;
        }
        at += length + 12;
    }
    // The file's size is always the last entry, so consecutive entries bracket each whole chunk.
    boundaries.push_back(file.size());
    return boundaries;
}

std::string describe(const std::unique_ptr<Texture>& texture)
{
    // Outcomes are compared as text, such as "13x11x3" or "refused", so a mismatch message shows
    // both sides.
    if (texture == nullptr) {
        return "refused";
    }
    return std::to_string(texture->width) + "x" + std::to_string(texture->height) + "x"
        + std::to_string(texture->components);
}

bool samePixels(const std::unique_ptr<Texture>& a, const std::unique_ptr<Texture>& b)
{
    // Both textures must exist and share dimensions. Callers check that describe gives the same
    // text before calling.
    const std::size_t size = static_cast<std::size_t>(a->width) * a->height * a->components;
    return std::equal(a->pixels, a->pixels + size, b->pixels);
}

// Both decoders on the file: the same outcome, byte for byte; and our streaming of the image
// data, which big images get, the same outcome and reason as inflating it in one call.
// Returns whether ours loaded it.
bool expectSameAsLibpng(const Bytes& file, const std::string& name)
{
    const std::unique_ptr<Texture> reference = decodeWithLibpng(file.data(), file.size());
    const std::unique_ptr<Texture> ours = loadPng(file);
    // The reason is read right after our plain load, so the streamed load's failure can be held
    // against it.
    const std::string reason = ours ? "" : lastLoadFailure();
    EXPECT_EQ(describe(ours), describe(reference)) << name << ": " << reason;
    if (ours != nullptr && reference != nullptr && describe(ours) == describe(reference)) {
        EXPECT_TRUE(samePixels(ours, reference)) << name << ": the pixels differ";
    }
    const std::unique_ptr<Texture> streamed = loadPngStreamed(file);
    EXPECT_EQ(describe(streamed), describe(ours)) << name << " streamed";
    if (streamed == nullptr) {
        EXPECT_EQ(lastLoadFailure(), reason) << name << " streamed";
    } else if (ours != nullptr && describe(streamed) == describe(ours)) {
        EXPECT_TRUE(samePixels(streamed, ours)) << name << ": the streamed pixels differ";
    }
    return ours != nullptr;
}

// The file and every cut of it at a chunk boundary, and inside the chunk after each boundary.
void expectSameOnCuts(const Bytes& file, const std::string& name)
{
    // The whole file first, then its prefixes.
    expectSameAsLibpng(file, name);
    for (const std::size_t boundary : chunkBoundaries(file)) {
        // Each boundary is cut at three points: at the boundary itself, after the 4-byte length
        // field, and 9 bytes in. The 9-byte cut lands after the type and one data byte, or inside
        // the CRC of an empty chunk. The file-size entry never passes the cut < size test.
        for (const std::size_t cut : { boundary, boundary + 4, boundary + 9 }) {
            if (cut < file.size()) {
                expectSameAsLibpng(Bytes(file.begin(), file.begin() + static_cast<long>(cut)), name + " cut at " + std::to_string(cut));
            }
        }
    }
}

struct Kind {
    int colorType;
    int depth;
};

// The 15 colour type and bit depth pairs the PNG format allows.
const Kind everyKind[] = { { 0, 1 }, { 0, 2 }, { 0, 4 }, { 0, 8 }, { 0, 16 }, { 2, 8 }, { 2, 16 }, { 3, 1 }, { 3, 2 },
    { 3, 4 }, { 3, 8 }, { 4, 8 }, { 4, 16 }, { 6, 8 }, { 6, 16 } };

std::string kindName(const testing::TestParamInfo<Kind>& info)
{
    return "Type" + std::to_string(info.param.colorType) + "Depth" + std::to_string(info.param.depth);
}

class PngEveryKind : public testing::TestWithParam<Kind> { };

// Widths 1 to 33 cross every byte and pass boundary of packed rows; each filter type alone and
// mixed row by row; plain and Adam7.
TEST_P(PngEveryKind, EveryWidthFilterAndInterlaceDecodesAsLibpngDoes)
{
    const Kind kind = GetParam();
    int loaded = 0;
    for (int interlace = 0; interlace < 2; ++interlace) {
        for (std::uint32_t width = 1; width <= 33; ++width) {
            for (int filter = 0; filter <= 5; ++filter) {
                // Heights run from 1 to 12. Example: width 7 with filter 3 gives 1 + (35 + 3) % 12
                // = 3.
                const std::uint32_t height = 1 + (width * 5 + filter) % 12;
                const RawImage image { width, height, kind.depth, kind.colorType, interlace, filter, width * 10 + filter };
                const std::string name = std::to_string(width) + "x" + std::to_string(height) + (interlace ? " Adam7" : "")
                    + " filter " + std::to_string(filter);
                // IDAT counts cycle from 1 to 3 with the width. The seed width * 10 + filter
                // switches tRNS and short palettes on for some widths.
                loaded += expectSameAsLibpng(fileOf(chunksOf(image, 1 + static_cast<int>(width % 3))), name);
            }
        }
    }
    // Every one of the 2 × 33 × 6 = 396 well-formed files must load, so a decoder that refuses
    // them alongside libpng still fails here.
    EXPECT_EQ(loaded, 2 * 33 * 6);
}

TEST_P(PngEveryKind, CutsAtEveryChunkBoundaryAreRefusedAsLibpngRefusesThem)
{
    const Kind kind = GetParam();
    for (const int interlace : { 0, 1 }) {
        // Seed 17 gives a full palette (17 % 3 = 2) and a tRNS chunk (17 % 4 = 1). Three IDATs
        // give more boundaries to cut at.
        const RawImage image { 13, 11, kind.depth, kind.colorType, interlace, 5, 17 };
        expectSameOnCuts(fileOf(chunksOf(image, 3)), interlace ? "Adam7" : "plain");
    }
}

INSTANTIATE_TEST_SUITE_P(ColourTypesAndDepths, PngEveryKind, testing::ValuesIn(everyKind), kindName);

// Every chunk of a file with its CRC damaged, and each chunk's first data byte changed with
// its CRC made to match: critical chunks then refuse or change, ancillary ones change nothing.
TEST(PngDifferential, DamagedChunksGiveLibpngsOutcome)
{
    for (const Kind kind : { Kind { 3, 4 }, Kind { 2, 8 }, Kind { 0, 16 } }) {
        // Seed 1 adds tRNS to every kind here, so the damaged chunks include PLTE for type 3,
        // tRNS, gAMA, tEXt, two IDATs and IEND.
        const RawImage image { 9, 7, kind.depth, kind.colorType, 0, 5, 1 };
        std::vector<Chunk> chunks = chunksOf(image, 2);
        chunks.insert(chunks.begin() + 1, { "gAMA", { 0, 0, 0xB1, 0x8F } });
        chunks.insert(chunks.end() - 1, { "tEXt", { 'K', 0, 'v' } });
        const Bytes file = fileOf(chunks);
        const std::vector<std::size_t> boundaries = chunkBoundaries(file);
        for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) {
            // The CRC is the last four bytes before the next chunk's start. Flipping its low bit
            // leaves the chunk's data intact.
            const std::size_t crcAt = boundaries[i + 1] - 4;
            expectSameAsLibpng(withByte(file, crcAt, file[crcAt] ^ 1), "CRC of chunk " + std::to_string(i));
            std::vector<Chunk> changed = chunks;
            // IEND has no data byte to change. For IDAT the first byte is the zlib header's CMF
            // byte.
            if (!changed[i].data.empty()) {
                for (const unsigned char value : { 0x00, 0x05, 0x80, 0xFF }) {
                    changed[i].data[0] = value;
                    expectSameAsLibpng(fileOf(changed), "chunk " + changed[i].type + " first byte " + std::to_string(value));
                }
            }
        }
    }
}

// Every IHDR field through the values the format allows and some it does not.
TEST(PngDifferential, HeaderFieldsGiveLibpngsOutcome)
{
    const RawImage image { 5, 4, 8, 2, 0, 5, 3 };
    const std::vector<Chunk> chunks = chunksOf(image);
    // Bytes 8 to 12 of IHDR's data are bit depth, colour type, compression, filter and interlace.
    // The image data stays that of a 5x4 RGB 8-bit image, so most other values mismatch it.
    for (int field = 8; field < 13; ++field) {
        for (const int value : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 16, 255 }) {
            std::vector<Chunk> changed = chunks;
            changed[0].data[static_cast<std::size_t>(field)] = static_cast<unsigned char>(value);
            expectSameAsLibpng(fileOf(changed), "IHDR byte " + std::to_string(field) + " = " + std::to_string(value));
        }
    }
    // Widths of 0 and of 2^31 or more are outside the format's limit. Width 1 leaves the rows too
    // long for the header.
    for (const std::uint32_t width : { 0u, 1u, 5u, 0x80000000u, 0xFFFFFFFFu }) {
        std::vector<Chunk> changed = chunks;
        changed[0].data = headerData(width, 4, 8, 2, 0);
        expectSameAsLibpng(fileOf(changed), "width " + std::to_string(width));
    }
    std::vector<Chunk> longer = chunks;
    longer[0].data.push_back(0);
    expectSameAsLibpng(fileOf(longer), "IHDR of 14 bytes");
}

// Chunks in every order the rules single out, and image data of every wrong size.
TEST(PngDifferential, ChunkOrderAndImageDataGiveLibpngsOutcome)
{
    const RawImage grey { 6, 5, 8, 0, 0, 5, 2 };
    const RawImage palette { 6, 5, 8, 3, 0, 5, 2 };
    const RawImage rgb { 6, 5, 8, 2, 1, 5, 2 };
    struct Case {
        std::string name;
        std::vector<Chunk> chunks;
    };
    std::vector<Case> cases;
    auto add = [&](const std::string& name, const RawImage& image, auto change) {
        std::vector<Chunk> chunks = chunksOf(image, 2);
        change(chunks);
        cases.push_back({ name, chunks });
    };
    // Inserts a chunk so that it lands at index at. c.size() - 1 puts it before IEND, and c.size()
    // - 2 puts it between the two IDATs.
    const auto before = [](std::vector<Chunk>& c, std::size_t at, Chunk chunk) { c.insert(c.begin() + static_cast<long>(at), chunk); };
    for (const RawImage& image : { grey, palette, rgb }) {
        const std::string type = " type " + std::to_string(image.colorType);
        add("tEXt before IHDR" + type, image, [&](auto& c) { before(c, 0, { "tEXt", { 'a', 0 } }); });
        add("gAMA before IHDR" + type, image, [&](auto& c) { before(c, 0, { "gAMA", { 0, 0, 1, 0 } }); });
        // Chunks we pass over unread but libpng's default reading handles: refused before IHDR,
        // loaded after it whatever they hold.
        for (const char* unread : { "zTXt", "iTXt", "iCCP", "sPLT", "eXIf" }) {
            for (const std::size_t at : { 0, 1 }) {
                add(std::string(unread) + (at == 0 ? " before" : " after") + " IHDR" + type, image,
                    [&](auto& c) { before(c, at, { unread, { 'a', 0, 0, 0 } }); });
            }
        }
        add("unknown ancillary before IHDR" + type, image, [&](auto& c) { before(c, 0, { "zzZz", { 1 } }); });
        add("unknown critical chunk" + type, image, [&](auto& c) { before(c, 1, { "ZZZZ", { 1 } }); });
        // An uppercase first letter marks a chunk as critical, so neither decoder may skip it.
        add("unknown critical chunk after IDAT" + type, image, [&](auto& c) { before(c, c.size() - 1, { "ZZZZ", {} }); });
        add("IEND first" + type, image, [&](auto& c) { before(c, 0, { "IEND", {} }); });
        add("second IHDR" + type, image, [&](auto& c) { before(c, 1, c[0]); });
        add("second IHDR after IDAT" + type, image, [&](auto& c) { before(c, c.size() - 1, c[0]); });
        add("PLTE" + type, image, [&](auto& c) { before(c, 1, { "PLTE", { 1, 2, 3, 4, 5, 6 } }); });
        add("empty PLTE" + type, image, [&](auto& c) { before(c, 1, { "PLTE", {} }); });
        add("PLTE of 7 bytes" + type, image, [&](auto& c) { before(c, 1, { "PLTE", Bytes(7, 9) }); });
        add("PLTE of 771 bytes" + type, image, [&](auto& c) { before(c, 1, { "PLTE", Bytes(771, 9) }); });
        add("PLTE after IDAT" + type, image, [&](auto& c) { before(c, c.size() - 1, { "PLTE", { 1, 2, 3 } }); });
        // chunksOf(image, 2) ends with two IDATs and IEND. Erasing end - 3 to end - 1 removes both
        // IDATs.
        add("no IDAT" + type, image, [&](auto& c) { c.erase(c.end() - 3, c.end() - 1); });
        add("only the first IDAT" + type, image, [&](auto& c) { c.erase(c.end() - 2); });
        add("chunk between IDATs" + type, image, [&](auto& c) { before(c, c.size() - 2, { "tEXt", { 'a', 0 } }); });
        // An empty IDAT right after the last one still extends the image data. Inserted after
        // another chunk, as in the next two cases, it no longer does.
        add("empty IDAT after" + type, image, [&](auto& c) { before(c, c.size() - 1, { "IDAT", {} }); });
        add("empty IDAT after another chunk" + type, image, [&](auto& c) {
            before(c, c.size() - 1, { "tEXt", { 'a', 0 } });
            before(c, c.size() - 1, { "IDAT", {} });
        });
        add("stray IDAT after another chunk" + type, image, [&](auto& c) {
            before(c, c.size() - 1, { "tEXt", { 'a', 0 } });
            before(c, c.size() - 1, { "IDAT", { 1, 2, 3 } });
        });
        add("IEND with data" + type, image, [&](auto& c) { c.back().data = { 1, 2 }; });
        add("chunks after IEND" + type, image, [&](auto& c) { c.push_back({ "ZZZZ", { 1 } }); });
        add("tRNS after IDAT" + type, image, [&](auto& c) { before(c, c.size() - 1, { "tRNS", { 0, 1 } }); });
        // The type contains a digit, which the chunk-type rules forbid.
        add("invalid chunk type" + type, image, [&](auto& c) { before(c, 1, { "a1bC", {} }); });
    }
    const RawImage wide { 300, 200, 8, 2, 0, 5, 9 };
    // 517 pixels at 4 bits make odd-length interlaced rows. Seed 4 gives a full 16-entry palette
    // and no tRNS.
    const RawImage widePalette { 517, 61, 4, 3, 1, 5, 4 };
    for (const RawImage& image : { grey, rgb, wide, widePalette }) {
        const std::string type = " type " + std::to_string(image.colorType) + " width " + std::to_string(image.width);
        const Bytes rows = filteredRows(image);
        const auto withStream = [&](const std::string& name, const Bytes& stream) {
            std::vector<Chunk> chunks = chunksOf(image);
            // chunksOf(image) has a single IDAT at size - 2, and its data is replaced by the
            // stream under test.
            chunks[chunks.size() - 2].data = stream;
            cases.push_back({ name + type, chunks });
        };
        Bytes more = rows;
        more.insert(more.end(), 100, 0);
        withStream("more data than the rows", compressed(more));
        withStream("one byte short", compressed(Bytes(rows.begin(), rows.end() - 1)));
        withStream("empty stream", compressed({}));
        Bytes badFilter = rows;
        // rows[0] is the first row's filter-type byte.
        badFilter[0] = 5;
        withStream("filter type 5", compressed(badFilter));
        Bytes stream = compressed(rows);
        withStream("wrong Adler-32", withByte(stream, stream.size() - 1, stream.back() ^ 0xFF));
        withStream("no Adler-32", Bytes(stream.begin(), stream.end() - 4));
        withStream("cut in the deflate data", Bytes(stream.begin(), stream.begin() + static_cast<long>(stream.size() / 2)));
        Bytes trailing = stream;
        trailing.insert(trailing.end(), { 1, 2, 3 });
        withStream("bytes after the stream", trailing);
        withStream("compression method 7", withByte(stream, 0, 0x77));
        // CMF 0x88 asks for a 64K window. The check byte makes CMF * 256 + FLG a multiple of 31:
        // 34816 % 31 = 3, so FLG = 28.
        withStream("window 64K", withByte(withByte(stream, 0, 0x88), 1, static_cast<unsigned char>(31 - (0x88 * 256) % 31)));
        // The original header is a multiple of 31, so changing FLG by one breaks the check.
        withStream("check bits wrong", withByte(stream, 1, stream[1] ^ 1));
        // Bit 0x20 of FLG is zlib's FDICT flag.
        withStream("preset dictionary", withByte(stream, 1, static_cast<unsigned char>((stream[1] | 0x20) + 0)));
        withStream("one byte", Bytes(stream.begin(), stream.begin() + 1));
    }
    for (const Case& c : cases) {
        expectSameAsLibpng(fileOf(c.chunks), c.name);
    }
}

// libpng's cap on a chunk's length: 8000000 bytes, image data up to what the header needs.
TEST(PngDifferential, ChunkLengthLimitsGiveLibpngsOutcome)
{
    const RawImage image { 4, 4, 8, 0, 0, 0, 2 };
    // Sizes at and one past the cap.
    for (const std::size_t size : { std::size_t { 8000000 }, std::size_t { 8000001 } }) {
        std::vector<Chunk> chunks = chunksOf(image);
        chunks.insert(chunks.begin() + 1, { "zzZz", Bytes(size, 0) });
        expectSameAsLibpng(fileOf(chunks), "ancillary chunk of " + std::to_string(size));
        chunks = chunksOf(image);
        chunks.insert(chunks.end() - 1, { "IDAT", Bytes(size, 0) });
        // Inserted at end - 2, the tEXt lands between the original IDAT and the big one, so the
        // big IDAT is not part of the image data.
        chunks.insert(chunks.end() - 2, { "tEXt", { 'a', 0 } });
        expectSameAsLibpng(fileOf(chunks), "stray IDAT of " + std::to_string(size));
    }
}

std::vector<std::string> pngFilesIn(const std::string& folder)
{
    std::vector<std::string> paths;
    // Not recursive. readdir's order is unspecified, and a bare ".png" name is skipped by the size
    // check.
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
                paths.push_back(folder + "/" + name);
            }
        }
        closedir(dir);
    }
    return paths;
}

TEST(PngDifferential, PngSuiteAndItsCutsDecodeAsLibpngDoes)
{
    const std::string suite = GLINTVALE_CORPUS_DIR "/pngsuite";
    std::vector<std::string> paths;
    for (const char* folder : { "/primary", "/16bit", "/unused", "/corrupt" }) {
        const std::vector<std::string> found = pngFilesIn(suite + folder);
        paths.insert(paths.end(), found.begin(), found.end());
    }
    if (paths.empty()) {
        GTEST_SKIP() << "PngSuite is not in " << suite;
    }
    for (const std::string& path : paths) {
        // Failures are named by the path below the suite folder, such as "primary/...".
        expectSameOnCuts(readFile(path), path.substr(suite.size() + 1));
    }
}

TEST(PngDifferential, FuzzingSeedsDecodeAsLibpngDoes)
{
    const std::vector<std::string> paths = pngFilesIn(GLINTVALE_SOURCE_DIR "/fuzz/corpus/png");
    // Unlike PngSuite, the fuzzing seeds must be present, so an empty folder fails the test
    // instead of skipping it.
    ASSERT_FALSE(paths.empty());
    for (const std::string& path : paths) {
        expectSameOnCuts(readFile(path), path);
    }
}

} // namespace
