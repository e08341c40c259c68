#include "CompressedTexture.h"

#include "blocks/CompressedFormats.h"
#include "blocks/CompressedLevels.h"

#include <cstdlib>
#include <vector>

namespace glintvale {

namespace {

// Signed RGTC texels span -1..1, and the fixed-function pipeline clamps the negative half to
// black; decoded, they show the whole range as peers do, on every driver alike.
bool sendsBlocks(const CompressedFormat& format, CompressedTexture::FormatSupport contextTakes)
{
    const bool signedRgtc = format.isSigned && (format.family == BlockFamily::bc4 || format.family == BlockFamily::bc5);
    return !signedRgtc && contextTakes(format.glFormat);
}

// The decoded texels as the driver shows blocks of the format: RGTC has no green or blue of its
// own beyond its channels, so red-only BC4 keeps red alone instead of the grey peers show.
void matchDriverChannels(const CompressedFormat& format, unsigned char* rgba, std::size_t texels)
{
    if (format.family != BlockFamily::bc4) {
        return;
    }
    for (std::size_t i = 0; i < texels; ++i, rgba += 4) {
        rgba[1] = 0;
        rgba[2] = 0;
    }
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

std::size_t CompressedTexture::levelSize(int format, int levelWidth, int levelHeight)
{
    const CompressedFormat* known = findCompressedFormat(format);
    const std::size_t blockSize = known != nullptr ? blockBytes(known->family) : 16;
    const std::size_t blocksAcross = (static_cast<std::size_t>(levelWidth < 1 ? 1 : levelWidth) + 3) / 4;
    const std::size_t blocksDown = (static_cast<std::size_t>(levelHeight < 1 ? 1 : levelHeight) + 3) / 4;
    return blocksAcross * blocksDown * blockSize;
}

bool CompressedTexture::upload(GLenum target, bool mipmaps)
{
    if (pixels == nullptr || width < 1 || height < 1) {
        return true;
    }
    const CompressedFormat* known = findCompressedFormat(format);
    const bool decode = known != nullptr && !sendsBlocks(*known, contextTakes);
    if (mipmaps && levels < 1) {
        // No stored chain: let OpenGL derive one from the top level.
        glTexParameteri(target, GL_GENERATE_MIPMAP, GL_TRUE);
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
    while (sent < wanted) {
        const std::size_t size = levelSize(format, levelWidth, levelHeight);
        if (offset + size > static_cast<std::size_t>(dataSize)) {
            break;
        }
        if (decode) {
            const std::size_t count = static_cast<std::size_t>(levelWidth) * levelHeight;
            texels.resize(count * 4);
            decodeCompressedLevel(*known, levelWidth, levelHeight, pixels + offset, texels.data(), 4);
            matchDriverChannels(*known, texels.data(), count);
            glTexImage2D(target, sent, decodedInternalFormat(*known), levelWidth, levelHeight, 0, GL_RGBA,
                GL_UNSIGNED_BYTE, texels.data());
        } else {
            glCompressedTexImage2D(target, sent, static_cast<GLenum>(format), levelWidth, levelHeight, 0,
                static_cast<GLsizei>(size), pixels + offset);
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

    // Only the levels sent exist: cap sampling there so the texture is complete.
    if (mipmaps && levels >= 1 && sent > 0) {
        glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, sent - 1);
    }
    return true;
}

} // namespace glintvale
