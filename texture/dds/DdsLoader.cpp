#include "dds/DdsLoader.h"

#include "CompressedFormats.h"
#include "CompressedTexture.h"
#include "FileData.h"
#include "NewTexture.h"
#include "Texture.h"
#include "common/FieldReader.h"
#include "common/ImageSize.h"
#include "common/LoadRefusal.h"
#include "dds/DdsHeader.h"
#include "dds/DdsRows.h"
#include "dds/DxgiFormats.h"
#include "dds/FourCcFormats.h"
#include "dds/LegacyPixels.h"
#include "pixels/MipChain.h"
#include "pixels/PlainLayouts.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace glintvale {

namespace {

using dds::Header;

// The four characters of a FourCC as the file stores them, unprintable bytes in hex.
std::string fourCcCharacters(std::uint32_t value)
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

// How a FourCC is named in labels and reasons: "FourCC DXT1", "D3D format 113".
std::string fourCcName(std::uint32_t value)
{
    if (dds::isD3dFormatCode(value)) {
        return "D3D format " + std::to_string(value);
    }
    return "FourCC " + fourCcCharacters(value);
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
    const int components = textureComponents(known);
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
    texture->fileFormat = std::move(label);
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

Texture* loadPlain(const FileData& file, const Header& header, const pixels::PlainLayout& layout,
    std::int64_t dataStart, std::string name)
{
    // DXGI rows are tightly packed unless the header states a pitch that holds a row.
    const std::int64_t rowBytes = static_cast<std::int64_t>(header.width) * layout.bytesPerPixel;
    const bool pitchGiven = (header.flags & dds::headerFlagPitch) != 0 && header.pitchOrLinearSize >= rowBytes;
    const dds::StoredRows rows {dataStart, pitchGiven ? header.pitchOrLinearSize : rowBytes, layout.bytesPerPixel};
    std::unique_ptr<Texture> texture = dds::makeRowsTexture(file, rows, header.width, header.height, layout.components);
    if (!texture) {
        return nullptr;
    }
    texture->fileFormat = std::move(name);
    dds::readRows(file, rows, *texture, layout.decodeRow);
    return texture.release();
}

// Whether the library reads a DXGI format: blocks it can decode (and so send or decode), or
// plain pixels.
bool isRead(const dds::DxgiFormat* format)
{
    return format != nullptr
        && (format->layout != nullptr || (format->blockFormat != 0 && findCompressedFormat(format->blockFormat)));
}

// Bytes of the top level of one array slice (or cube face), blocks or pixels.
std::int64_t sliceTopLevelBytes(const Header& header, const dds::DxgiFormat& format)
{
    if (format.layout == nullptr) {
        return static_cast<std::int64_t>(CompressedTexture::levelSize(format.blockFormat, header.width, header.height));
    }
    return static_cast<std::int64_t>(header.width) * header.height * format.layout->bytesPerPixel;
}

// The first 2D slice of a file with the DX10 header: the first array element, the first face
// of a cube map.
Texture* loadDx10(const FileData& file, FieldReader& reader, const Header& header)
{
    dds::Dx10Header dx10;
    if (!dds::readDx10Header(reader, dx10)) {
        return nullptr;
    }
    std::uint32_t dimension = dx10.resourceDimension;
    if (dimension == dds::dimensionUnknown) {
        // Writers that leave the dimension unset mean what the old header's fields say.
        dimension = dds::volumeDepth(header) > 1 ? dds::dimensionTexture3d : dds::dimensionTexture2d;
    }
    switch (dimension) {
    case dds::dimensionTexture2d: break;
    case dds::dimensionTexture1d: return refuseLoad("the DDS file holds a 1D texture; only 2D textures are read");
    case dds::dimensionTexture3d: return refuseLoad("the DDS file holds a volume texture; only 2D textures are read");
    default:
        return refuseLoad("the DDS resource dimension %u is not a texture; only 2D textures are read", dimension);
    }
    const dds::DxgiFormat* format = dds::findDxgiFormat(dx10.dxgiFormat);
    if (!isRead(format)) {
        return refuseLoad("DXGI format %u (%s) is not supported", dx10.dxgiFormat,
            format != nullptr ? format->name : "not a DXGI format");
    }
    // An array size of 0 is how some writers say "not an array".
    const std::int64_t arraySize = std::max<std::uint32_t>(dx10.arraySize, 1);
    const bool cube = (dx10.miscFlags & dds::miscTextureCube) != 0 || (header.caps2 & dds::caps2CubeMap) != 0;
    const std::int64_t slices = arraySize * (cube ? 6 : 1);
    const std::int64_t held = reader.bytesLeft();
    if (held == 0) {
        return refuseLoad("the DDS file holds no pixel data");
    }
    // Only the first slice is read, but a count of slices whose top levels alone cannot be in
    // the file is a header that cannot be trusted.
    const std::int64_t sliceBytes = sliceTopLevelBytes(header, *format);
    if (slices > 1 && slices > held / sliceBytes) {
        return refuseLoad("the DDS header gives %lld slices of %lld bytes and the file holds %lld",
            static_cast<long long>(slices), static_cast<long long>(sliceBytes), static_cast<long long>(held));
    }
    const std::string label = std::string("DX10 ") + format->name;
    if (format->layout == nullptr) {
        return loadCompressed(file, header, format->blockFormat, reader.offset(), label);
    }
    return loadPlain(file, header, *format->layout, reader.offset(), label);
}

// A file under the old header whose FourCC names its blocks or pixels.
Texture* loadFourCc(const FileData& file, const Header& header)
{
    const std::string label = fourCcName(header.fourCc);
    const dds::DxgiFormat* format = dds::findDxgiFormat(dds::fourCcDxgiFormat(header.fourCc));
    if (format != nullptr && format->number != 0 && isRead(format)) {
        if (format->layout != nullptr) {
            return loadPlain(file, header, *format->layout, dds::headerEnd, label);
        }
        // The old header's DXT1 has alpha only where the alpha-pixels flag says so.
        const bool opaqueDxt1 = format->blockFormat == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
            && (header.pixelFlags & dds::pixelFlagAlphaPixels) == 0;
        return loadCompressed(file, header, opaqueDxt1 ? GL_COMPRESSED_RGB_S3TC_DXT1_EXT : format->blockFormat,
            dds::headerEnd, label);
    }
    Header masked = header;
    if (dds::d3dFormatMasks(header.fourCc, masked)) {
        Texture* texture = dds::loadMaskedPixels(file, masked, Widening::nearest);
        if (texture != nullptr) {
            texture->fileFormat = label;
        }
        return texture;
    }
    if (dds::isD3dFormatCode(header.fourCc)) {
        return refuseLoad("the DDS FourCC holds D3D format %u, which is not supported", header.fourCc);
    }
    return refuseLoad("DDS FourCC \"%s\" is not supported", fourCcCharacters(header.fourCc).c_str());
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
        return loadFourCc(*file, header);
    }
    if ((header.pixelFlags & dds::pixelFlagPaletteIndexed8) != 0 && header.bitCount == 8) {
        return dds::loadPalettePixels(*file, header);
    }
    return dds::loadMaskedPixels(*file, header, Widening::truncating);
}

} // namespace glintvale
