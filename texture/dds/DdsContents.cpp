#include "dds/DdsContents.h"

#include "pixels/CompressedFormats.h"
#include "common/FieldReader.h"
#include "common/ImageSize.h"
#include "common/LoadRefusal.h"
#include "dds/DdsHeader.h"
#include "dds/DxgiFormats.h"
#include "dds/FourCcFormats.h"
#include "dds/LegacyPixels.h"
#include "pixels/GlFormatNumbers.h"
#include "pixels/MipChain.h"

#include <algorithm>
#include <cstdio>

namespace glintvale {

namespace dds {

namespace {

constexpr std::uint32_t caps2AllFaces = 0xFC00;

// Sizes past any file are all alike: they stop growing here, so no sum or product overflows.
constexpr std::int64_t farBeyond = std::int64_t {1} << 62;

std::int64_t cappedSum(std::int64_t a, std::int64_t b)
{
    return a >= farBeyond - b ? farBeyond : a + b;
}

std::int64_t cappedProduct(std::int64_t a, std::int64_t b)
{
    return a != 0 && b >= farBeyond / a ? farBeyond : a * b;
}

int sideAt(int side, int level)
{
    return std::max(side >> level, 1);
}

std::int64_t slicesAt(std::int64_t depth, int level)
{
    return std::max<std::int64_t>(depth >> level, 1);
}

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
    if (isD3dFormatCode(value)) {
        return "D3D format " + std::to_string(value);
    }
    return "FourCC " + fourCcCharacters(value);
}

// Whether the library reads a DXGI format: blocks it knows, or plain pixels.
bool isRead(const DxgiFormat* format)
{
    return format != nullptr
        && (format->layout != nullptr || (format->blockFormat != 0 && findCompressedFormat(format->blockFormat)));
}

// Bytes of the top level of one array slice (or cube face), blocks or tight pixels.
std::int64_t sliceTopLevelBytes(const Header& header, const DxgiFormat& format)
{
    if (format.layout == nullptr) {
        return static_cast<std::int64_t>(
            levelBytes(findCompressedFormat(format.blockFormat)->blocks, header.width, header.height));
    }
    return static_cast<std::int64_t>(header.width) * header.height * format.layout->bytesPerPixel;
}

bool refuse(const char* reason)
{
    refuseLoad("%s", reason);
    return false;
}

// A cube map's faces are square, in every part that keeps them.
bool checkSquareFaces(const Header& header)
{
    if (header.width != header.height) {
        refuseLoad("the DDS cube map's faces are %dx%d; cube faces are square", header.width, header.height);
        return false;
    }
    return true;
}

// What the DX10 header says: a 2D picture, an array of them, cube maps or a volume.
bool readDx10(FieldReader& reader, const Header& header, ImagePart part, Contents& contents, std::int64_t& layers)
{
    Dx10Header dx10;
    if (!readDx10Header(reader, dx10)) {
        return false;
    }
    const bool cube = (dx10.miscFlags & miscTextureCube) != 0 || (header.caps2 & caps2CubeMap) != 0;
    if (part == ImagePart::firstCube && !cube) {
        return refuse("the DDS file holds no cube map: its DX10 header lacks the cube flag");
    }
    if (cube && part != ImagePart::firstPicture && !checkSquareFaces(header)) {
        return false;
    }
    std::uint32_t dimension = dx10.resourceDimension;
    if (dimension == dimensionUnknown) {
        // Writers that leave the dimension unset mean what the old header's fields say.
        dimension = volumeDepth(header) > 1 ? dimensionTexture3d : dimensionTexture2d;
    }
    switch (dimension) {
    case dimensionTexture2d:
    case dimensionTexture3d: break;
    case dimensionTexture1d: return refuse("the DDS file holds a 1D texture; only 2D textures are read");
    default:
        refuseLoad("the DDS resource dimension %u is not a texture; only 2D textures are read", dimension);
        return false;
    }
    const DxgiFormat* format = findDxgiFormat(dx10.dxgiFormat);
    if (!isRead(format)) {
        refuseLoad("DXGI format %u (%s) is not supported", dx10.dxgiFormat,
            format != nullptr ? format->name : "not a DXGI format");
        return false;
    }
    // An array size of 0 is how some writers say "not an array".
    const std::int64_t arraySize = std::max<std::uint32_t>(dx10.arraySize, 1);
    const bool volume = dimension == dimensionTexture3d;
    if (volume && cube) {
        return refuse("the DDS volume texture has the cube-map flag; a volume is no cube map");
    }
    if (volume && arraySize > 1) {
        refuseLoad("the DDS volume texture gives an array size of %lld; volumes are not read as arrays",
            static_cast<long long>(arraySize));
        return false;
    }
    const std::int64_t depth = volume ? std::max<std::uint32_t>(header.depth, 1) : 1;
    const std::int64_t held = reader.bytesLeft();
    if (held == 0) {
        return refuse("the DDS file holds no pixel data");
    }
    // A count of slices whose top levels alone cannot be in the file is a header that cannot be
    // trusted, whatever part of it is read.
    const std::int64_t slices = volume ? depth : arraySize * (cube ? 6 : 1);
    const std::int64_t sliceBytes = sliceTopLevelBytes(header, *format);
    if (slices > 1 && slices > held / sliceBytes) {
        refuseLoad("the DDS header gives %lld slices of %lld bytes and the file holds %lld",
            static_cast<long long>(slices), static_cast<long long>(sliceBytes), static_cast<long long>(held));
        return false;
    }
    contents.depth = depth;
    contents.faces = cube ? 6 : 1;
    layers = arraySize;
    contents.dataStart = reader.offset();
    contents.fileFormat = std::string("DX10 ") + format->name;
    if (format->layout == nullptr) {
        contents.shape.blockFormat = format->blockFormat;
    } else {
        contents.plain = dxgiTexels(*format->layout, format->srgb, reader.offset());
    }
    return true;
}

// A file under the old header whose FourCC names its blocks or pixels.
bool readFourCc(const Header& header, Contents& contents)
{
    contents.fileFormat = fourCcName(header.fourCc);
    const DxgiFormat* format = findDxgiFormat(fourCcDxgiFormat(header.fourCc));
    if (format != nullptr && format->number != 0 && isRead(format)) {
        if (format->layout != nullptr) {
            contents.plain = dxgiTexels(*format->layout, format->srgb, headerEnd);
            return true;
        }
        // The old header's DXT1 has alpha only where the alpha-pixels flag says so.
        const bool opaqueDxt1 = format->blockFormat == glenum::COMPRESSED_RGBA_S3TC_DXT1_EXT
            && (header.pixelFlags & pixelFlagAlphaPixels) == 0;
        contents.shape.blockFormat = opaqueDxt1 ? glenum::COMPRESSED_RGB_S3TC_DXT1_EXT : format->blockFormat;
        return true;
    }
    Header masked = header;
    if (d3dFormatMasks(header.fourCc, masked)) {
        std::string masksLabel;
        return maskedTexels(masked, Widening::nearest, contents.plain, masksLabel);
    }
    if (isD3dFormatCode(header.fourCc)) {
        refuseLoad("the DDS FourCC holds D3D format %u, which is not supported", header.fourCc);
        return false;
    }
    refuseLoad("DDS FourCC \"%s\" is not supported", fourCcCharacters(header.fourCc).c_str());
    return false;
}

// What the old header says: a 2D picture, a cube map of the faces its flags name, or a volume.
bool readOldHeader(const FileData& file, const FieldReader& reader, const Header& header, ImagePart part,
    Contents& contents)
{
    const bool cube = (header.caps2 & caps2CubeMap) != 0;
    const int flaggedFaces = __builtin_popcount(header.caps2 & caps2AllFaces);
    if (part == ImagePart::firstCube || (part == ImagePart::wholeFile && cube)) {
        if (!cube) {
            return refuse("the DDS file holds no cube map: its header lacks the cube-map flag");
        }
        if (flaggedFaces != 6) {
            refuseLoad("the DDS cube map holds %d of the 6 faces", flaggedFaces);
            return false;
        }
        if (!checkSquareFaces(header)) {
            return false;
        }
    }
    // Blocks or rows the file does not hold stay black, but a picture with none is not in the file.
    if (reader.bytesLeft() == 0) {
        return refuse("the DDS file holds no pixel data");
    }
    contents.depth = volumeDepth(header);
    if (cube && contents.depth > 1 && part != ImagePart::firstPicture) {
        return refuse("the DDS header flags both a cube map and a volume");
    }
    contents.faces = cube && flaggedFaces == 6 ? 6 : 1;
    if ((header.pixelFlags & pixelFlagFourCc) != 0) {
        if (!readFourCc(header, contents)) {
            return false;
        }
    } else if ((header.pixelFlags & pixelFlagPaletteIndexed8) != 0 && header.bitCount == 8) {
        if (!paletteTexels(file, contents.plain)) {
            return false;
        }
        contents.fileFormat = "8-bit palette";
    } else if (!maskedTexels(header, Widening::truncating, contents.plain, contents.fileFormat)) {
        return false;
    }
    contents.dataStart = contents.shape.blockFormat != 0 ? headerEnd : contents.plain.dataStart;
    return true;
}

// The count of leading levels of the first face that the file holds whole, the top one always.
int levelsHeld(const FileData& file, const Contents& contents, int most)
{
    int levels = 1;
    while (levels < most && contents.sliceEnd(levels) <= file.length - contents.sliceStart(0, 0, levels, 0)) {
        ++levels;
    }
    return levels;
}

// Refuses a part whose pictures end past the file, naming them: "cube map" and "six faces",
// "array" and "3 layers", "volume" and "7 slices".
bool refuseShortFile(const FileData& file, const Contents& contents, std::int64_t layers, std::int64_t end)
{
    const char* kind = layers > 1 ? "array" : contents.shape.faces == 6 ? "cube map" : "volume";
    std::string what;
    if (contents.shape.faces == 6 && layers == 1) {
        what = "six faces";
    } else if (contents.shape.faces == 6) {
        what = std::to_string(layers) + " cube maps";
    } else if (layers > 1) {
        what = std::to_string(layers) + " layers";
    } else {
        std::int64_t slices = 0;
        for (int level = 0; level < contents.storedLevels; ++level) {
            slices += slicesAt(contents.depth, level);
        }
        what = std::to_string(slices) + " slices";
    }
    refuseLoad("the DDS %s holds %lld bytes and its %s need %lld", kind,
        static_cast<long long>(file.length - contents.dataStart), what.c_str(),
        static_cast<long long>(end - contents.dataStart));
    return false;
}

// Sets the part's picture: its shape, and the levels the file holds of it.
bool choosePart(const FileData& file, ImagePart part, std::int64_t layers, Contents& contents)
{
    Image::Shape& shape = contents.shape;
    const bool blocks = shape.blockFormat != 0;
    if (!blocks) {
        shape.channels = contents.plain.channels;
        shape.srgb = contents.plain.srgb;
        contents.textureComponents = contents.plain.textureComponents;
    }
    if (part == ImagePart::firstPicture) {
        shape.levels = blocks
            ? levelsHeld(file, contents, std::min(contents.storedLevels, fullChainLevels(shape.width, shape.height)))
            : 1;
        return true;
    }
    // The file's text is the texture's, which holds one face; a cube map's says it is one.
    if (part == ImagePart::firstCube) {
        contents.fileFormat += ", cube map";
    }
    shape.faces = contents.faces;
    shape.levels = contents.storedLevels;
    if (part == ImagePart::firstCube) {
        const std::int64_t end = contents.end(1, 1);
        return end <= file.length || refuseShortFile(file, contents, 1, end);
    }
    if (contents.faces == 1 && layers == 1 && contents.depth == 1) {
        shape.levels = levelsHeld(file, contents, contents.storedLevels);
        return true;
    }
    const std::int64_t end = contents.end(layers, contents.depth);
    if (end > file.length) {
        return refuseShortFile(file, contents, layers, end);
    }
    // Every slice of every layer is in the file, so their counts are ints.
    shape.depth = static_cast<int>(contents.depth);
    shape.layers = static_cast<int>(layers);
    if (Image::bytesFor(shape) == 0) {
        refuseLoad("the DDS file's picture (%dx%dx%d, %d levels, %d faces, %d layers) is not one the library reads",
            shape.width, shape.height, shape.depth, shape.levels, shape.faces, shape.layers);
        return false;
    }
    return true;
}

} // namespace

std::int64_t Contents::rowStride(int level) const
{
    const std::int64_t row = static_cast<std::int64_t>(sideAt(shape.width, level)) * plain.bytesPerPixel;
    if (level == 0 && pitchStated && pitch >= row) {
        return pitch;
    }
    // The header's pitch flag, whatever pitch it states, leaves the smaller levels tight.
    const bool padded = plain.paddedRows && (level == 0 || !pitchStated);
    return padded ? (row + 3) / 4 * 4 : row;
}

std::int64_t Contents::sliceBytes(int level) const
{
    const int height = sideAt(shape.height, level);
    if (const CompressedFormat* blocks = findCompressedFormat(shape.blockFormat)) {
        return static_cast<std::int64_t>(levelBytes(blocks->blocks, sideAt(shape.width, level), height));
    }
    return rowStride(level) * height;
}

std::int64_t Contents::sliceEnd(int level) const
{
    if (shape.blockFormat != 0) {
        return sliceBytes(level);
    }
    return rowStride(level) * (sideAt(shape.height, level) - 1)
        + static_cast<std::int64_t>(sideAt(shape.width, level)) * plain.bytesPerPixel;
}

std::int64_t Contents::sliceStart(std::int64_t layer, int face, int level, std::int64_t slice) const
{
    std::int64_t faceBytes = 0;
    std::int64_t levelStart = 0;
    for (int stored = 0; stored < storedLevels; ++stored) {
        if (stored == level) {
            levelStart = faceBytes;
        }
        faceBytes = cappedSum(faceBytes, cappedProduct(sliceBytes(stored), slicesAt(depth, stored)));
    }
    const std::int64_t image = cappedSum(cappedProduct(layer, faces), face);
    const std::int64_t inFace = cappedSum(levelStart, cappedProduct(slice, sliceBytes(level)));
    return cappedSum(dataStart, cappedSum(cappedProduct(image, faceBytes), inFace));
}

std::int64_t Contents::end(std::int64_t layers, std::int64_t slices) const
{
    const int lastLevel = shape.levels - 1;
    return cappedSum(sliceStart(layers - 1, shape.faces - 1, lastLevel, slicesAt(slices, lastLevel) - 1),
        sliceEnd(lastLevel));
}

bool readContents(const FileData& file, ImagePart part, Contents& contents)
{
    FieldReader reader(file);
    Header header;
    if (!readHeader(reader, header) || !checkImageSize(header.width, header.height)) {
        return false;
    }
    contents.shape.width = header.width;
    contents.shape.height = header.height;
    contents.pitchStated = (header.flags & headerFlagPitch) != 0;
    contents.pitch = header.pitchOrLinearSize;
    std::int64_t layers = 1;
    const bool dx10 = (header.pixelFlags & pixelFlagFourCc) != 0 && header.fourCc == fourCcDx10;
    if (!(dx10 ? readDx10(reader, header, part, contents, layers) : readOldHeader(file, reader, header, part, contents))) {
        return false;
    }
    // A chain runs until every side, the depth too, is 1.
    const int deepestSide = static_cast<int>(std::min<std::int64_t>(contents.depth, maxImageDimension + 1));
    contents.storedLevels =
        std::clamp(header.mipmapCount, 1, fullChainLevels(std::max(header.width, deepestSide), header.height));
    return choosePart(file, part, layers, contents);
}

} // namespace dds

} // namespace glintvale
