#include "dds/DdsCube.h"

#include "CompressedTexture.h"
#include "NewTexture.h"
#include "common/FieldReader.h"
#include "common/ImageSize.h"
#include "common/LoadRefusal.h"
#include "dds/DdsHeader.h"
#include "dds/DdsLoader.h"
#include "dds/DxgiFormats.h"
#include "pixels/MipChain.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace glintvale {

namespace dds {

namespace {

constexpr std::uint32_t caps2AllFaces = 0xFC00;

// Offsets of the header fields a face's own file changes.
constexpr std::size_t flagsAt = 8;
constexpr std::size_t heightAt = 12;
constexpr std::size_t widthAt = 16;
constexpr std::size_t pitchAt = 20;
constexpr std::size_t mipmapCountAt = 28;
constexpr std::size_t caps2At = 112;
constexpr std::size_t miscFlagsAt = headerEnd + 8;
constexpr std::size_t arraySizeAt = headerEnd + 12;

void putU32(std::vector<unsigned char>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

// One level of one face as a DDS file of its own, headed as the cube's file is with the
// level's size and row stride (and, under the DX10 header, as one slice), so that the DDS
// loader decodes it with whatever layout the header gives.
std::unique_ptr<Texture> loadFaceLevel(const FileData& file, std::int64_t dataStart, const unsigned char* texels,
    std::size_t size, int side, std::uint32_t stride)
{
    std::vector<unsigned char> bytes(static_cast<std::size_t>(dataStart) + size);
    std::memcpy(bytes.data(), file.data, static_cast<std::size_t>(dataStart));
    putU32(bytes, flagsAt, readU32(&bytes[flagsAt]) | headerFlagPitch);
    putU32(bytes, heightAt, static_cast<std::uint32_t>(side));
    putU32(bytes, widthAt, static_cast<std::uint32_t>(side));
    putU32(bytes, pitchAt, stride);
    putU32(bytes, mipmapCountAt, 1);
    putU32(bytes, caps2At, 0);
    if (dataStart > headerEnd) {
        putU32(bytes, miscFlagsAt, readU32(&bytes[miscFlagsAt]) & ~miscTextureCube);
        putU32(bytes, arraySizeAt, 1);
    }
    std::memcpy(bytes.data() + dataStart, texels, size);
    const std::unique_ptr<FileData> face = FileData::inPlace(file.name, bytes.data(), static_cast<int>(bytes.size()));
    if (!face) {
        return refuseLoad("out of memory");
    }
    return std::unique_ptr<Texture>(DdsLoader().load(face.get()));
}

struct Faces {
    std::int64_t dataStart = headerEnd;
    int bytesPerPixel = 0; // of plain texels; 0 for blocks or a layout without a bit count
    // Rows as the DDS loader reads a picture's: the header's pitch where it states one that
    // holds a row (it describes the top level); else tight, but for the old header's rows
    // without the pitch flag, which are padded to 4 bytes.
    std::int64_t pitch = 0;
    bool paddedRows = false;

    std::int64_t stride(int side, int level) const
    {
        const std::int64_t row = static_cast<std::int64_t>(side) * bytesPerPixel;
        if (level == 0 && pitch >= row && pitch > 0) {
            return pitch;
        }
        return paddedRows ? (row + 3) / 4 * 4 : row;
    }
};

std::int64_t statedPitch(const Header& header)
{
    return (header.flags & headerFlagPitch) != 0 ? header.pitchOrLinearSize : 0;
}

// Where the faces start and how large a plain texel is; false, with the reason set, for a
// file that is not a cube map.
bool findFaces(FieldReader& reader, const Header& header, Faces& faces)
{
    if ((header.pixelFlags & pixelFlagFourCc) != 0 && header.fourCc == fourCcDx10) {
        Dx10Header dx10;
        if (!readDx10Header(reader, dx10)) {
            return false;
        }
        if ((dx10.miscFlags & miscTextureCube) == 0) {
            refuseLoad("the DDS file holds no cube map: its DX10 header lacks the cube flag");
            return false;
        }
        faces.dataStart = headerEnd + dx10HeaderSize;
        const pixels::PlainLayout* layout = plainLayout(dx10.dxgiFormat);
        faces.bytesPerPixel = layout != nullptr ? layout->bytesPerPixel : 0;
        faces.pitch = statedPitch(header);
        return true;
    }
    if ((header.caps2 & caps2CubeMap) == 0) {
        refuseLoad("the DDS file holds no cube map: its header lacks the cube-map flag");
        return false;
    }
    if ((header.caps2 & caps2AllFaces) != caps2AllFaces) {
        refuseLoad("the DDS cube map holds %d of the 6 faces", __builtin_popcount(header.caps2 & caps2AllFaces));
        return false;
    }
    faces.bytesPerPixel = (header.pixelFlags & pixelFlagFourCc) != 0 ? 0 : static_cast<int>(header.bitCount / 8);
    faces.pitch = statedPitch(header);
    faces.paddedRows = (header.flags & headerFlagPitch) == 0;
    return true;
}

} // namespace

CubeTexture* loadCube(FileData& file)
{
    clearLoadFailure();
    FieldReader reader(file);
    Header header;
    Faces faces;
    if (!readHeader(reader, header) || !checkImageSize(header.width, header.height)
        || !findFaces(reader, header, faces)) {
        return nullptr;
    }
    if (header.width != header.height) {
        return refuseLoad("the DDS cube map's faces are %dx%d; cube faces are square", header.width, header.height);
    }
    // The first face through the DDS loader says what the faces hold.
    const std::unique_ptr<Texture> first(DdsLoader().load(&file));
    if (!first) {
        return nullptr;
    }
    const int side = header.width;
    const int format = first->compressed ? first->format : CubeTexture::plainTexels;
    if (format == CubeTexture::plainTexels && faces.bytesPerPixel == 0) {
        return refuseLoad("the DDS cube map's plain layout gives no bytes per pixel to find its faces by");
    }
    const int levels =
        first->compressed ? first->levels : std::clamp(header.mipmapCount, 1, fullChainLevels(side, side));
    std::unique_ptr<CubeTexture> cube = makeCubeTexture(side, levels, first->components, format);
    if (!cube) {
        return nullptr;
    }
    std::int64_t faceBytes = 0;
    for (int level = 0; level < levels; ++level) {
        const std::int64_t levelSide = cube->levelSide(level);
        faceBytes += format != CubeTexture::plainTexels ? static_cast<std::int64_t>(cube->levelBytes(level))
                                 : faces.stride(static_cast<int>(levelSide), level) * levelSide;
    }
    const std::int64_t held = file.length - faces.dataStart;
    if (held < 6 * faceBytes) {
        return refuseLoad("the DDS cube map holds %lld bytes and its six faces need %lld", static_cast<long long>(held),
            static_cast<long long>(6 * faceBytes));
    }
    const unsigned char* stored = file.data + faces.dataStart;
    for (int face = 0; face < CubeTexture::faceCount; ++face) {
        for (int level = 0; level < levels; ++level) {
            const int levelSide = cube->levelSide(level);
            if (format != CubeTexture::plainTexels) {
                std::memcpy(cube->faceLevel(face, level), stored, cube->levelBytes(level));
                stored += cube->levelBytes(level);
                continue;
            }
            const std::int64_t stride = faces.stride(levelSide, level);
            const auto size = static_cast<std::size_t>(stride * levelSide);
            const std::unique_ptr<Texture> texels = loadFaceLevel(file, faces.dataStart, stored, size, levelSide,
                static_cast<std::uint32_t>(stride));
            if (!texels || texels->components != cube->components) {
                return refuseLoad("face %d level %d of the DDS cube map cannot be decoded", face, level);
            }
            std::memcpy(cube->faceLevel(face, level), texels->pixels, cube->levelBytes(level));
            stored += size;
        }
    }
    cube->fileFormat = first->fileFormat.empty() ? "DDS cube map" : first->fileFormat + ", cube map";
    return cube.release();
}

} // namespace dds

} // namespace glintvale
