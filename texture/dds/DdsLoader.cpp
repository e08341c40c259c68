#include "dds/DdsLoader.h"

#include "CompressedTexture.h"
#include "common/FieldReader.h"
#include "FileData.h"
#include "common/ImageSize.h"
#include "LoadFailure.h"
#include "Texture.h"
#include "CompressedFormats.h"
#include "dds/DdsHeader.h"
#include "dds/DdsRows.h"
#include "dds/DxgiFormats.h"
#include "dds/LegacyLayouts.h"
#include "dds/PlainLayouts.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace glintvale {

namespace {

using dds::Header;

constexpr std::uint32_t fourCc(const char (&text)[5])
{
    return static_cast<std::uint32_t>(text[0]) | (static_cast<std::uint32_t>(text[1]) << 8)
        | (static_cast<std::uint32_t>(text[2]) << 16) | (static_cast<std::uint32_t>(text[3]) << 24);
}

// The compressed format of a FourCC other than "DX10"; 0 for one the library does not read.
int legacyBlockFormat(const Header& header)
{
    const bool hasAlpha = (header.pixelFlags & dds::pixelFlagAlphaPixels) != 0;
    switch (header.fourCc) {
    case fourCc("DXT1"): return hasAlpha ? GL_COMPRESSED_RGBA_S3TC_DXT1_EXT : GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
    case fourCc("DXT3"): return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    case fourCc("DXT5"): return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    case fourCc("ATI1"):
    case fourCc("BC4U"): return GL_COMPRESSED_RED_RGTC1;
    case fourCc("BC4S"): return GL_COMPRESSED_SIGNED_RED_RGTC1;
    case fourCc("ATI2"):
    case fourCc("BC5U"): return GL_COMPRESSED_RG_RGTC2;
    case fourCc("BC5S"): return GL_COMPRESSED_SIGNED_RG_RGTC2;
    default: return 0;
    }
}

// The four characters of a FourCC as the file stores them, unprintable bytes in hex.
std::string fourCcText(std::uint32_t value)
{
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const unsigned char c = static_cast<unsigned char>(value >> (8 * i));
        if (c >= 0x20 && c < 0x7F) {
            text += static_cast<char>(c);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
        }
    }
    return text;
}

int fullChainLevels(int width, int height)
{
    int levels = 1;
    while (width > 1 || height > 1) {
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
        ++levels;
    }
    return levels;
}

// Where the first slice of each stored level starts: a volume's level i holds max(1, depth >> i)
// slices, and a level past the top one counts only when the file holds it whole, so a chain
// cut short ends at its last whole level.
std::vector<std::int64_t> firstSliceStarts(
    const FileData& file, const Header& header, int format, std::int64_t dataStart, int levels)
{
    const std::uint32_t depth = dds::volumeDepth(header);
    std::vector<std::int64_t> starts;
    std::int64_t start = dataStart;
    for (int level = 0; level < levels; ++level) {
        const auto size = static_cast<std::int64_t>(
            CompressedTexture::levelSize(format, header.width >> level, header.height >> level));
        if (level > 0 && size > file.length - start) {
            break;
        }
        starts.push_back(start);
        start += size * std::max<std::int64_t>(depth >> level, 1);
        if (start > file.length) {
            break;
        }
    }
    return starts;
}

Texture* loadCompressed(const FileData& file, const Header& header, int format, std::int64_t dataStart,
    std::string label)
{
    const CompressedFormat& known = *findCompressedFormat(format);
    const int components = known.blocks.family == BlockFamily::bc1 ? 3 : known.decodedComponents;
    const std::vector<std::int64_t> starts = firstSliceStarts(file, header, format, dataStart,
        std::clamp(header.mipmapCount, 1, fullChainLevels(header.width, header.height)));
    const int levels = static_cast<int>(starts.size());
    std::int64_t chainSize = 0;
    for (int level = 0; level < levels; ++level) {
        chainSize += static_cast<std::int64_t>(
            CompressedTexture::levelSize(format, header.width >> level, header.height >> level));
    }
    const std::int64_t available = file.length - dataStart;

    std::int64_t dataSize = chainSize;
    const bool volume = dds::volumeDepth(header) > 1;
    if (!volume) {
        // The header's own estimate of the data: the top level, or the linear size scaled up
        // for a chain (twice the top level at most for 8-byte blocks, four times for 16). It
        // may add room past the levels, but never more than the file holds, so a forged size
        // cannot make a small file allocate gigabytes.
        const std::int64_t topLevelSize =
            static_cast<std::int64_t>(CompressedTexture::levelSize(format, header.width, header.height));
        const std::int64_t chainFactor = blockBytes(known.blocks.family) == 8 ? 2 : 4;
        const std::int64_t linearSize = header.pitchOrLinearSize;
        const std::int64_t estimate = linearSize == 0 ? topLevelSize
            : static_cast<std::uint32_t>(header.mipmapCount) <= 1 ? linearSize
                                                                  : linearSize * chainFactor;
        dataSize = std::max(chainSize, std::min(estimate, available));
    }

    std::unique_ptr<CompressedTexture> texture = makeCompressedTexture(
        header.width, header.height, components, format, levels, static_cast<int>(dataSize));
    if (!texture) {
        return nullptr;
    }
    texture->rowZeroIsTop = true;
    texture->fileLayout = std::move(label);
    if (!volume) {
        std::copy_n(file.data + dataStart, std::min(dataSize, available), texture->pixels);
        return texture.release();
    }
    // Only the first slice of each level: the level's other slices lie between them.
    unsigned char* out = texture->pixels;
    for (int level = 0; level < levels; ++level) {
        const auto size = static_cast<std::int64_t>(
            CompressedTexture::levelSize(format, header.width >> level, header.height >> level));
        const std::int64_t held = std::min(size, file.length - starts[static_cast<std::size_t>(level)]);
        out = std::copy_n(file.data + starts[static_cast<std::size_t>(level)], held, out) + (size - held);
    }
    return texture.release();
}

Texture* loadPlain(const FileData& file, const Header& header, const dds::PlainLayout& layout,
    std::int64_t dataStart, std::string name)
{
    // DXGI rows are tightly packed unless the header states a pitch that holds a row.
    const std::int64_t rowBytes = static_cast<std::int64_t>(header.width) * layout.bytesPerPixel;
    const bool pitchGiven = (header.flags & dds::headerFlagPitch) != 0 && header.pitchOrLinearSize >= rowBytes;
    const dds::RowLayout rows {dataStart, pitchGiven ? header.pitchOrLinearSize : rowBytes, layout.bytesPerPixel};
    std::unique_ptr<Texture> texture = dds::makeRowsTexture(file, rows, header.width, header.height, layout.components);
    if (!texture) {
        return nullptr;
    }
    texture->fileLayout = std::move(name);
    dds::readRows(file, rows, *texture, layout.decodeRow);
    return texture.release();
}

// Bytes of the top level of one array slice (or cube face), blocks or pixels.
std::int64_t sliceTopLevelBytes(const Header& header, int blockFormat, const dds::PlainLayout* layout)
{
    if (blockFormat != 0) {
        return static_cast<std::int64_t>(CompressedTexture::levelSize(blockFormat, header.width, header.height));
    }
    return static_cast<std::int64_t>(header.width) * header.height * layout->bytesPerPixel;
}

// The first 2D slice of a file with the DX10 header: the first array element, the first face
// of a cube map.
Texture* loadDx10(const FileData& file, FieldReader& reader, const Header& header)
{
    dds::Dx10Header extension;
    if (!dds::readDx10Header(reader, extension)) {
        return nullptr;
    }
    switch (extension.resourceDimension) {
    case dds::dimensionTexture2d: break;
    case dds::dimensionTexture1d: return refuseLoad("the DDS file holds a 1D texture; only 2D textures are read");
    case dds::dimensionTexture3d: return refuseLoad("the DDS file holds a volume texture; only 2D textures are read");
    default:
        return refuseLoad("the DDS resource dimension %u is not a texture; only 2D textures are read",
            extension.resourceDimension);
    }
    const char* name = dds::dxgiFormatName(extension.dxgiFormat);
    const int blockFormat = dds::dxgiBlockFormat(extension.dxgiFormat);
    const dds::PlainLayout* layout = dds::plainLayout(extension.dxgiFormat);
    if (blockFormat == 0 && layout == nullptr) {
        return refuseLoad("DXGI format %u (%s) is not supported", extension.dxgiFormat,
            name != nullptr ? name : "not a DXGI format");
    }
    if (extension.arraySize == 0) {
        return refuseLoad("the DDS DX10 header gives an array of 0 textures");
    }
    const bool cube = (extension.miscFlags & dds::miscTextureCube) != 0 || (header.caps2 & dds::caps2CubeMap) != 0;
    const std::int64_t slices = static_cast<std::int64_t>(extension.arraySize) * (cube ? 6 : 1);
    const std::int64_t held = reader.bytesLeft();
    if (held == 0) {
        return refuseLoad("the DDS file holds no pixel data");
    }
    // Only the first slice is read, but a count of slices whose top levels alone cannot be in
    // the file is a header that cannot be trusted.
    if (slices > 1 && slices > held / sliceTopLevelBytes(header, blockFormat, layout)) {
        return refuseLoad("the DDS header gives %lld slices of %lld bytes and the file holds %lld",
            static_cast<long long>(slices), static_cast<long long>(sliceTopLevelBytes(header, blockFormat, layout)),
            static_cast<long long>(held));
    }
    const std::int64_t dataStart = reader.offset();
    if (blockFormat != 0) {
        return loadCompressed(file, header, blockFormat, dataStart, std::string("DX10 ") + name);
    }
    return loadPlain(file, header, *layout, dataStart, std::string("DX10 ") + name);
}

} // namespace

Texture* DdsLoader::load(FileData* file)
{
    clearLoadFailure();
    FieldReader reader(*file);
    Header header;
    if (!dds::readHeader(reader, header) || !checkImageSize(header.width, header.height)) {
        return nullptr;
    }
    const bool fourCcGiven = (header.pixelFlags & dds::pixelFlagFourCc) != 0;
    if (fourCcGiven && header.fourCc == dds::fourCcDx10) {
        return loadDx10(*file, reader, header);
    }
    // Blocks or rows the file does not hold stay black, but a picture with none is not in the file.
    if (reader.bytesLeft() == 0) {
        return refuseLoad("the DDS file holds no pixel data");
    }
    if (fourCcGiven) {
        const int format = legacyBlockFormat(header);
        if (format == 0) {
            return refuseLoad("DDS FourCC \"%s\" is not supported", fourCcText(header.fourCc).c_str());
        }
        return loadCompressed(*file, header, format, dds::headerEnd, "FourCC " + fourCcText(header.fourCc));
    }
    if ((header.pixelFlags & dds::pixelFlagPaletteIndexed8) != 0 && header.bitCount == 8) {
        return dds::loadPalettePixels(*file, header);
    }
    return dds::loadMaskedPixels(*file, header);
}

} // namespace glintvale
