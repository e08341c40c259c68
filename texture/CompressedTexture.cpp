#include "CompressedTexture.h"

#include "BlockUpload.h"
#include "pixels/CompressedFormats.h"
#include "NewTexture.h"
#include "blocks/BlockLevels.h"
#include "common/DecodeBudget.h"
#include "common/LoadRefusal.h"

#include <GL/glew.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace glintvale {

namespace {

std::atomic<unsigned> unavailable {0};

// Parameters belong to the texture object: a cube map's, when the target is one of its faces.
GLenum parameterTarget(GLenum target)
{
    const bool cubeFace = target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z;
    return cubeFace ? GL_TEXTURE_CUBE_MAP : target;
}

} // namespace

CompressedTexture::CompressedTexture(int width, int height, int components, int format, int levels, int dataSize)
    : dataSize(dataSize)
    , contextTakes(contextTakesBlocks)
{
    this->width = width;
    this->height = height;
    this->components = components;
    this->format = format;
    this->levels = levels;
    compressed = true;
    if (dataSize > 0) {
        // Zero-filled, so blocks a short file does not supply decode as black.
        pixels = static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(dataSize), 1));
    }
}

std::unique_ptr<CompressedTexture> makeCompressedTexture(
    int width, int height, int components, int format, int levels, int dataSize)
{
    if (!checkDecodeBudget(static_cast<std::uint64_t>(std::max(dataSize, 0)))) {
        return nullptr;
    }
    std::unique_ptr<CompressedTexture> texture(
        new (std::nothrow) CompressedTexture(width, height, components, format, levels, dataSize));
    if (!texture || texture->pixels == nullptr) {
        refuseLoad("out of memory for %d bytes of compressed blocks", dataSize);
        return nullptr;
    }
    return texture;
}

void CompressedTexture::setUnavailableExtensions(unsigned extensions)
{
    unavailable.store(extensions & everyExtension, std::memory_order_relaxed);
}

unsigned CompressedTexture::unavailableExtensions()
{
    return unavailable.load(std::memory_order_relaxed);
}

std::size_t CompressedTexture::levelSize(int format, int levelWidth, int levelHeight)
{
    // A format of no known family is sized as 16-byte 4x4 blocks, the size of most.
    const CompressedFormat* known = findCompressedFormat(format);
    return levelBytes(known != nullptr ? known->blocks : BlockFormat {BlockFamily::bc2}, levelWidth, levelHeight);
}

const char* CompressedTexture::formatName() const
{
    return formatName(format);
}

const char* CompressedTexture::formatName(int glFormat)
{
    const CompressedFormat* known = findCompressedFormat(glFormat);
    return known != nullptr ? known->name : nullptr;
}

std::unique_ptr<Texture> CompressedTexture::decodeTopLevel() const
{
    const CompressedFormat* known = findCompressedFormat(format);
    if (known == nullptr) {
        const char* reason = undecodableFormatReason(format);
        return refuseLoad("the compressed format 0x%X cannot be decoded%s%s", static_cast<unsigned>(format),
            reason != nullptr ? ": " : "", reason != nullptr ? reason : "");
    }
    if (pixels == nullptr || dataSize < 0 || static_cast<std::size_t>(dataSize) < levelSize(format, width, height)) {
        return refuseLoad("the blocks of the top level are missing");
    }
    std::unique_ptr<Texture> decoded = makeTexture(width, height, known->decodedComponents, PixelFill::none);
    if (!decoded) {
        return nullptr;
    }
    decoded->rowZeroIsTop = rowZeroIsTop;
    if (const char* reason =
            decodeBlockLevel(known->blocks, width, height, pixels, decoded->pixels, known->decodedComponents)) {
        return refuseLoad("the top level of %s blocks could not be decoded: %s", known->name, reason);
    }
    return decoded;
}

bool CompressedTexture::upload(GLenum target, bool mipmaps)
{
    if (pixels == nullptr || width < 1 || height < 1) {
        return true;
    }
    if (mipmaps && levels < 1) {
        // No stored chain: let OpenGL derive one from the top level.
        glTexParameteri(parameterTarget(target), GL_GENERATE_MIPMAP, GL_TRUE);
    }
    const int wanted = mipmaps && levels > 1 ? levels : 1;
    const std::size_t size = static_cast<std::size_t>(std::max(dataSize, 0));
    const int sent = BlockUpload(format, contextTakes).sendLevels(target, width, height, pixels, size, wanted);

    // Only the levels sent exist: sample from level 0 up to the last of them, so the texture
    // is complete and no level the file lacks is shown.
    if (mipmaps && levels >= 1 && sent > 0) {
        glTexParameteri(parameterTarget(target), GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(parameterTarget(target), GL_TEXTURE_MAX_LEVEL, sent - 1);
    }
    return true;
}

} // namespace glintvale
