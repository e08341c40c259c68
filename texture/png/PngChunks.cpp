/*
 * Walks a PNG file's chunks after the 8-byte signature, checking each chunk's length, type letters
 * and, for critical chunks, its CRC, then hands IHDR, PLTE, IDAT, IEND and tRNS to handlers that
 * fill a PngChunks. ChunkWalk's flags carry the order rules from chunk to chunk: known ancillary
 * chunks only after IHDR, PLTE before IDAT for palette images, and IEND only after both IHDR and
 * IDAT. readPngChunks walks to IEND, while readPngHeaderChunks stops at the first IDAT's type
 * without reading its data. Every refusal records a reason with refuseLoad and makes the walk
 * return false at once.
 */
#include "png/PngChunks.h"

#include "FileData.h"
#include "common/FieldReader.h"
#include "common/LoadRefusal.h"

#include <libdeflate.h>

#include <cstdint>
#include <cstring>

namespace glintvale {

namespace {

// run skips these bytes without comparing them; checkSignature in the decoder does the comparing.
constexpr std::int64_t signatureSize = 8;
// Caps chunk lengths, and also image width and height in checkHeader.
constexpr std::uint32_t maxChunkLength = 0x7FFFFFFF;
// Packs the four characters big-endian, so the result equals readU32BigEndian of the type bytes;
// "IHDR" gives 0x49484452.
constexpr std::uint32_t chunkType(const char (&name)[5])
{
    return (std::uint32_t(std::uint8_t(name[0])) << 24) | (std::uint32_t(std::uint8_t(name[1])) << 16)
        | (std::uint32_t(std::uint8_t(name[2])) << 8) | std::uint32_t(std::uint8_t(name[3]));
}

constexpr std::uint32_t typeIHDR = chunkType("IHDR");
constexpr std::uint32_t typePLTE = chunkType("PLTE");
constexpr std::uint32_t typeIDAT = chunkType("IDAT");
constexpr std::uint32_t typeIEND = chunkType("IEND");
constexpr std::uint32_t typeTRNS = chunkType("tRNS");

// Ancillary chunks libpng's default reading handles, and so refuses before IHDR (text,
// profiles, suggested palettes and Exif among them, though we pass over them unread); the
// ones it does not know may come anywhere.
bool needsHeaderFirst(std::uint32_t type)
{
    // Built once; the lookup is a linear scan over these 18 types.
    static const std::uint32_t known[] = {
        chunkType("bKGD"), chunkType("cHRM"), chunkType("eXIf"), chunkType("gAMA"), chunkType("hIST"),
        chunkType("iCCP"), chunkType("iTXt"), chunkType("oFFs"), chunkType("pCAL"), chunkType("pHYs"),
        chunkType("sBIT"), chunkType("sCAL"), chunkType("sPLT"), chunkType("sRGB"), chunkType("tEXt"),
        chunkType("tIME"), chunkType("tRNS"), chunkType("zTXt"),
    };
    for (const std::uint32_t candidate : known) {
        if (type == candidate) {
            return true;
        }
    }
    return false;
}

bool isLetter(unsigned char byte)
{
    // Only ASCII letters count, so a digit or any byte outside A–Z and a–z makes the type invalid.
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

bool isCritical(const char* name)
{
    // Bit 0x20 marks a lowercase letter: 'I' (0x49) has it clear, so IHDR is critical, while 't'
    // (0x74) has it set, so tRNS is ancillary.
    return (name[0] & 0x20) == 0;
}

// The IHDR rules of the format; the size limit is the loader's.
bool checkHeader(const PngHeader& header)
{
    const int depth = header.bitDepth;
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16) {
        refuseLoad("the IHDR chunk gives bit depth %d, which PNG does not have", depth);
        return false;
    }
    switch (header.colorType) {
    case pngGrey:
        break;
    case pngPalette:
        if (depth == 16) {
            refuseLoad("the IHDR chunk gives bit depth 16 for a palette image, whose limit is 8");
            return false;
        }
        break;
    case pngRgb:
    case pngGreyAlpha:
    case pngRgba:
        if (depth < 8) {
            refuseLoad("the IHDR chunk gives bit depth %d for colour type %d, which needs 8 or 16", depth,
                header.colorType);
            return false;
        }
        break;
    default:
        refuseLoad("the IHDR chunk gives colour type %d, which PNG does not have", header.colorType);
        return false;
    }
    if (header.compression != 0) {
        refuseLoad("the IHDR chunk gives compression method %d; PNG has only 0", header.compression);
        return false;
    }
    if (header.filter != 0) {
        refuseLoad("the IHDR chunk gives filter method %d; PNG has only 0", header.filter);
        return false;
    }
    if (header.interlace > 1) {
        refuseLoad("the IHDR chunk gives interlace method %d; PNG has 0 and 1", header.interlace);
        return false;
    }
    // The fields are compared as unsigned, so any value from 2^31 up is refused here.
    if (header.width > maxChunkLength || header.height > maxChunkLength) {
        refuseLoad("the IHDR chunk gives a size of %ux%u, over PNG's limit of 2^31 - 1", header.width,
            header.height);
        return false;
    }
    return true;
}

// Reads one chunk per readChunk call, keeping the order flags below across calls; it is made and
// run once per walk.
class ChunkWalk {
public:
    // headersOnly: stop at the first IDAT chunk, before its data.
    ChunkWalk(const FileData& file, PngChunks& chunks, bool headersOnly)
        : reader(file, file.position)
        , chunks(chunks)
        , headersOnly(headersOnly)
    {
    }

    bool run();

private:
    bool readChunk(bool& ended);
    bool checkImageDataPlace() const;
    bool takeHeader(const unsigned char* data, std::uint32_t length);
    bool takePalette(const unsigned char* data, std::uint32_t length);
    void takeTransparency(const unsigned char* data, std::uint32_t length, bool crcMatches);
    bool takeImageData(const unsigned char* data, std::uint32_t length);

    FieldReader reader;
    PngChunks& chunks;
    // Offset of the current chunk's length field, used in messages and as imageDataStart.
    long long chunkStart = 0;
    // The four type bytes plus a terminator that stays zero, so the type can be printed with %s.
    char name[5] = {};
    bool headersOnly;
    bool haveHeader = false;
    bool havePalette = false;
    bool haveImageData = false;
    // Set once any other chunk follows IDAT; later IDAT chunks are still accepted, but their data
    // is left out.
    bool imageDataRunOver = false;
};

bool ChunkWalk::run()
{
    reader.skip(signatureSize);
    bool ended = false;
    while (!ended) {
        if (!readChunk(ended)) {
            return false;
        }
    }
    return true;
}

bool ChunkWalk::readChunk(bool& ended)
{
    chunkStart = reader.offset();
    const long long fileEnd = chunkStart + reader.bytesLeft();
    if (reader.bytesLeft() == 0) {
        refuseLoad("the PNG data ends at byte %lld, before its IEND chunk", fileEnd);
        return false;
    }
    // Eight bytes are needed for the length and type; the data and the CRC are checked against
    // what is left afterwards.
    if (reader.bytesLeft() < 8) {
        refuseLoad("the PNG data ends at byte %lld, inside the chunk header at byte %lld", fileEnd, chunkStart);
        return false;
    }
    const std::uint32_t length = reader.u32BigEndian();
    const unsigned char* typeBytes = reader.take(4);
    std::memcpy(name, typeBytes, 4);
    const std::uint32_t type = readU32BigEndian(typeBytes);
    if (length > maxChunkLength) {
        refuseLoad("the chunk at byte %lld gives its length as %u, over PNG's limit of 2^31 - 1", chunkStart,
            length);
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (!isLetter(typeBytes[i])) {
            refuseLoad("the chunk at byte %lld has a type that is not four letters", chunkStart);
            return false;
        }
    }
    // This stops before the length and CRC checks, so a truncated first IDAT still passes the
    // header-only walk.
    if (headersOnly && type == typeIDAT) {
        ended = true;
        return checkImageDataPlace();
    }
    // length is at most 2^31 - 1 by this point, so the comparison cannot wrap.
    if (reader.bytesLeft() < length) {
        refuseLoad("the %s data ends at byte %lld", name, fileEnd);
        return false;
    }
    const unsigned char* data = reader.take(length);
    if (reader.bytesLeft() < 4) {
        refuseLoad("the %s chunk's CRC ends at byte %lld", name, fileEnd);
        return false;
    }
    const std::uint32_t storedCrc = reader.u32BigEndian();
    // The CRC covers the type and the data but not the length. It is computed lazily: only for
    // critical chunks and for tRNS.
    const auto crcMatches = [&] { return libdeflate_crc32(libdeflate_crc32(0, typeBytes, 4), data, length) == storedCrc; };
    if (isCritical(name) && !crcMatches()) {
        refuseLoad("the %s chunk's CRC does not match (chunk at byte %lld)", name, chunkStart);
        return false;
    }

    // For IDAT, IDAT, tEXt, IDAT, the tEXt sets the flag, so only the first two IDATs supply image
    // data.
    if (type != typeIDAT && haveImageData) {
        imageDataRunOver = true;
    }
    if (type == typeIHDR) {
        return takeHeader(data, length);
    }
    if (type == typePLTE) {
        return takePalette(data, length);
    }
    if (type == typeIDAT) {
        return takeImageData(data, length);
    }
    if (type == typeIEND) {
        if (!haveHeader || !haveImageData) {
            // Names whichever chunk is missing: IHDR when there is no header, otherwise IDAT.
            refuseLoad("the IEND chunk at byte %lld comes before any %s chunk", chunkStart,
                haveHeader ? "IDAT" : "IHDR");
            return false;
        }
        ended = true;
        return true;
    }
    // Reached only by critical types other than the four handled above.
    if (isCritical(name)) {
        refuseLoad("the %s chunk at byte %lld is critical and not one PNG defines", name, chunkStart);
        return false;
    }
    // Only ancillary chunks reach this check, and unknown ones may come before IHDR.
    if (!haveHeader && needsHeaderFirst(type)) {
        refuseLoad("the %s chunk at byte %lld comes before the IHDR chunk", name, chunkStart);
        return false;
    }
    // A tRNS chunk with a bad CRC is not refused; takeTransparency just passes it over.
    if (type == typeTRNS) {
        takeTransparency(data, length, crcMatches());
    }
    return true;
}

bool ChunkWalk::takeHeader(const unsigned char* data, std::uint32_t length)
{
    if (haveHeader) {
        refuseLoad("a second IHDR chunk comes at byte %lld", chunkStart);
        return false;
    }
    // 13 bytes: a 4-byte width, a 4-byte height and five 1-byte fields.
    if (length != 13) {
        refuseLoad("the IHDR chunk is %u bytes, not 13", length);
        return false;
    }
    haveHeader = true;
    PngHeader& header = chunks.header;
    header.width = readU32BigEndian(data);
    header.height = readU32BigEndian(data + 4);
    header.bitDepth = data[8];
    header.colorType = data[9];
    header.compression = data[10];
    header.filter = data[11];
    header.interlace = data[12];
    return checkHeader(header);
}

bool ChunkWalk::takePalette(const unsigned char* data, std::uint32_t length)
{
    if (!haveHeader) {
        refuseLoad("the PLTE chunk at byte %lld comes before the IHDR chunk", chunkStart);
        return false;
    }
    if (havePalette) {
        refuseLoad("a second PLTE chunk comes at byte %lld", chunkStart);
        return false;
    }
    // Past the image data a palette can only belong to a colour image, which does not use it.
    if (haveImageData) {
        return true;
    }
    // Set before the size checks, so a colour image's malformed PLTE that is passed over still
    // counts, and a second PLTE is refused.
    havePalette = true;
    const int colorType = chunks.header.colorType;
    // Grey images keep no palette; palette and paletteEntries stay empty.
    if (colorType == pngGrey || colorType == pngGreyAlpha) {
        return true;
    }
    // A 770-byte PLTE, or one of 767 bytes, is refused for a palette image but passed over for a
    // colour image.
    if (length > 3 * 256 || length % 3 != 0) {
        if (colorType == pngPalette) {
            refuseLoad("the PLTE chunk is %u bytes, not 3 for each of at most 256 entries", length);
            return false;
        }
        return true;
    }
    // Zero passes the multiple-of-3 test above, so an empty PLTE is refused here for colour images
    // too.
    if (length == 0) {
        refuseLoad("the PLTE chunk is empty");
        return false;
    }
    // Entries past what the bit depth can index are dropped, as libpng drops them.
    int entries = static_cast<int>(length / 3);
    // At bit depth 2 a 10-entry palette keeps 4 entries. Colour images keep up to 256 entries,
    // whatever their depth.
    if (colorType == pngPalette && entries > (1 << chunks.header.bitDepth)) {
        entries = 1 << chunks.header.bitDepth;
    }
    chunks.palette = data;
    chunks.paletteEntries = entries;
    return true;
}

// libpng keeps the first tRNS chunk of a palette image that comes after the palette and
// before the image data, passes its CRC and gives no more entries than the palette has; it
// passes over any other with a warning. Colour keys of other images are not applied.
void ChunkWalk::takeTransparency(const unsigned char* data, std::uint32_t length, bool crcMatches)
{
    // paletteEntries is 0 when no palette was kept, and a non-null paletteAlpha means an earlier
    // tRNS was already taken.
    if (chunks.header.colorType != pngPalette || haveImageData || chunks.paletteEntries == 0
        || chunks.paletteAlpha != nullptr || length == 0 || length > static_cast<std::uint32_t>(chunks.paletteEntries)
        || !crcMatches) {
        return;
    }
    chunks.paletteAlpha = data;
    chunks.paletteAlphaEntries = static_cast<int>(length);
}

bool ChunkWalk::checkImageDataPlace() const
{
    if (!haveHeader) {
        refuseLoad("the IDAT chunk at byte %lld comes before the IHDR chunk", chunkStart);
        return false;
    }
    // Only palette images need PLTE before the image data; for other types a missing PLTE is fine.
    if (chunks.header.colorType == pngPalette && !havePalette) {
        refuseLoad("the IDAT chunk at byte %lld comes before the PLTE chunk a palette image needs", chunkStart);
        return false;
    }
    return true;
}

bool ChunkWalk::takeImageData(const unsigned char* data, std::uint32_t length)
{
    if (!checkImageDataPlace()) {
        return false;
    }
    if (!haveImageData) {
        // Records only the first IDAT's offset, even though later ones in the run add data.
        chunks.imageDataStart = chunkStart;
    }
    haveImageData = true;
    // Zero-length IDAT chunks add no piece, so imageData holds only non-empty pieces.
    if (!imageDataRunOver && length > 0) {
        chunks.imageData.push_back(PngDataPiece { data, length });
        chunks.imageDataSize += length;
    }
    return true;
}

} // namespace

bool readPngChunks(const FileData& file, PngChunks& chunks)
{
    // Walks through to IEND, reading every IDAT's data.
    ChunkWalk walk(file, chunks, false);
    return walk.run();
}

bool readPngHeaderChunks(const FileData& file, PngChunks& chunks)
{
    // Stops at the first IDAT, so imageData stays empty.
    ChunkWalk walk(file, chunks, true);
    return walk.run();
}

} // namespace glintvale
