#include "CompressedTexture.h"

#include "CompressedFormats.h"
#include "NewTexture.h"
#include "blocks/BlockLevels.h"
#include "blocks/UastcBlocks.h"
#include "common/DecodeBudget.h"
#include "common/LoadRefusal.h"

#include <GL/glew.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace glintvale {

namespace {

std::atomic<unsigned> unavailable {0};

bool available(CompressedTexture::Extension extension, bool inContext)
{
    return inContext && (unavailable.load(std::memory_order_relaxed) & extension) == 0;
}

// Whether the current context has the extension that takes blocks of this format unchanged.
// UASTC blocks themselves no context takes.
bool contextTakesCompressedFormat(int glFormat)
{
    const CompressedFormat* format = findCompressedFormat(glFormat);
    if (format == nullptr) {
        return false;
    }
    switch (format->blocks.family) {
    case BlockFamily::bc1:
    case BlockFamily::bc2:
    case BlockFamily::bc3: return available(CompressedTexture::s3tc, GLEW_EXT_texture_compression_s3tc);
    case BlockFamily::bc4:
    case BlockFamily::bc5:
        return available(
            CompressedTexture::rgtc, GLEW_ARB_texture_compression_rgtc || GLEW_EXT_texture_compression_rgtc);
    case BlockFamily::bc6h:
    case BlockFamily::bc7: return available(CompressedTexture::bptc, GLEW_ARB_texture_compression_bptc);
    case BlockFamily::etc1:
    case BlockFamily::etc2:
    case BlockFamily::etc2Eac:
    case BlockFamily::eacR11:
    case BlockFamily::eacRg11: return available(CompressedTexture::etc2, GLEW_ARB_ES3_compatibility);
    case BlockFamily::astc: return available(CompressedTexture::astcLdr, GLEW_KHR_texture_compression_astc_ldr);
    case BlockFamily::uastc: return false;
    }
    return false;
}

// What UASTC blocks are sent as: the first format of ASTC 4x4 and BC7 the context takes, or 0
// to send decoded texels.
int uastcTarget(bool (*contextTakes)(int format))
{
    if (contextTakes(GL_COMPRESSED_RGBA_ASTC_4x4_KHR)) {
        return GL_COMPRESSED_RGBA_ASTC_4x4_KHR;
    }
    return contextTakes(GL_COMPRESSED_RGBA_BPTC_UNORM) ? GL_COMPRESSED_RGBA_BPTC_UNORM : 0;
}

// A level's UASTC blocks as the target's blocks, in `scratch`.
const unsigned char* transcodeUastc(int target, const unsigned char* blocks, std::size_t size,
    std::vector<unsigned char>& scratch)
{
    scratch.resize(size);
    if (target == GL_COMPRESSED_RGBA_ASTC_4x4_KHR) {
        uastcLevelToAstc(blocks, size / 16, scratch.data());
    } else {
        uastcLevelToBc7(blocks, size / 16, scratch.data());
    }
    return scratch.data();
}

// Signed RGTC and EAC texels span -1..1, and the fixed-function pipeline clamps the negative
// half to black; decoded, they show the whole range as peers do, on every driver alike.
bool sendsBlocks(const CompressedFormat& format, bool (*contextTakes)(int format))
{
    const BlockFamily family = format.blocks.family;
    const bool signedChannels = format.blocks.isSigned
        && (family == BlockFamily::bc4 || family == BlockFamily::bc5 || family == BlockFamily::eacR11
            || family == BlockFamily::eacRg11);
    return !signedChannels && contextTakes(format.glFormat);
}

// The decoded texels as the driver shows blocks of the format: RGTC and EAC have no green or
// blue of their own beyond their channels, so red-only BC4 and R11 keep red alone instead of
// the grey peers show.
void matchDriverChannels(const CompressedFormat& format, unsigned char* rgba, std::size_t texels)
{
    if (format.blocks.family != BlockFamily::bc4 && format.blocks.family != BlockFamily::eacR11) {
        return;
    }
    for (std::size_t i = 0; i < texels; ++i, rgba += 4) {
        rgba[1] = 0;
        rgba[2] = 0;
    }
}

// Parameters belong to the texture object: a cube map's, when the target is one of its faces.
GLenum parameterTarget(GLenum target)
{
    const bool cubeFace = target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z;
    return cubeFace ? GL_TEXTURE_CUBE_MAP : target;
}

GLint decodedInternalFormat(const CompressedFormat& format)
{
    return format.decodedComponents == 4 ? GL_RGBA : GL_RGB;
}

} // namespace

CompressedTexture::CompressedTexture(int width, int height, int components, int format, int levels, int dataSize)
    : dataSize(dataSize)
    , contextTakes(contextTakesCompressedFormat)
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
    const CompressedFormat* known = findCompressedFormat(format);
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
    const CompressedFormat* known = findCompressedFormat(format);
    const bool uastc = known != nullptr && known->blocks.family == BlockFamily::uastc;
    const int uastcAs = uastc ? uastcTarget(contextTakes) : 0;
    const bool decode = known != nullptr && (uastc ? uastcAs == 0 : !sendsBlocks(*known, contextTakes));
    const int sendAs = uastc ? uastcAs : known != nullptr ? known->sentFormat : format;
    if (mipmaps && levels < 1) {
        // No stored chain: let OpenGL derive one from the top level.
        glTexParameteri(parameterTarget(target), GL_GENERATE_MIPMAP, GL_TRUE);
    }
    const int wanted = mipmaps && levels > 1 ? levels : 1;
    if (decode) {
        // Rows of RGBA texels are whole words whatever the caller's unpack alignment.
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }

    // Send levels while they fit in the buffer and the chain has not passed 1x1.
    int levelWidth = width;
    int levelHeight = height;
    std::size_t offset = 0;
    int sent = 0;
    std::vector<unsigned char> texels;
    std::vector<unsigned char> transcoded;
    while (sent < wanted) {
        const std::size_t size = levelSize(format, levelWidth, levelHeight);
        if (offset + size > static_cast<std::size_t>(dataSize)) {
            break;
        }
        if (decode) {
            const std::size_t count = static_cast<std::size_t>(levelWidth) * levelHeight;
            texels.resize(count * 4);
            // A level the decoder reports on still has every texel: HDR ASTC blocks show the
            // LDR error colour, as on drivers with LDR ASTC alone.
            decodeBlockLevel(known->blocks, levelWidth, levelHeight, pixels + offset, texels.data(), 4);
            matchDriverChannels(*known, texels.data(), count);
            glTexImage2D(target, sent, decodedInternalFormat(*known), levelWidth, levelHeight, 0, GL_RGBA,
                GL_UNSIGNED_BYTE, texels.data());
        } else {
            const unsigned char* blocks =
                uastc ? transcodeUastc(sendAs, pixels + offset, size, transcoded) : pixels + offset;
            glCompressedTexImage2D(target, sent, static_cast<GLenum>(sendAs), levelWidth, levelHeight, 0,
                static_cast<GLsizei>(size), blocks);
        }
        ++sent;
        offset += size;
        if (levelWidth == 1 && levelHeight == 1) {
            break;
        }
        levelWidth = levelWidth > 1 ? levelWidth / 2 : 1;
        levelHeight = levelHeight > 1 ? levelHeight / 2 : 1;
    }
    if (decode) {
        glPopClientAttrib();
    }

    // Only the levels sent exist: sample from level 0 up to the last of them, so the texture
    // is complete and no level the file lacks is shown.
    if (mipmaps && levels >= 1 && sent > 0) {
        glTexParameteri(parameterTarget(target), GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(parameterTarget(target), GL_TEXTURE_MAX_LEVEL, sent - 1);
    }
    return true;
}

} // namespace glintvale
