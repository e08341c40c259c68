#include "CompressedTexture.h"

#include <cstdlib>

namespace {

bool isDxt1(int format)
{
    return format == GL_COMPRESSED_RGB_S3TC_DXT1_EXT || format == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
}

} // namespace

CompressedTexture::CompressedTexture(int width, int height, int components, int format, int levels, int dataSize)
    : dataSize(dataSize)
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
    const std::size_t blockSize = isDxt1(format) ? 8 : 16;
    const std::size_t blocksAcross = (static_cast<std::size_t>(levelWidth < 1 ? 1 : levelWidth) + 3) / 4;
    const std::size_t blocksDown = (static_cast<std::size_t>(levelHeight < 1 ? 1 : levelHeight) + 3) / 4;
    return blocksAcross * blocksDown * blockSize;
}

bool CompressedTexture::upload(GLenum target, bool mipmaps)
{
    if (pixels == nullptr || width < 1 || height < 1) {
        return true;
    }
    if (mipmaps && levels < 1) {
        // No stored chain: let OpenGL derive one from the top level.
        glTexParameteri(target, GL_GENERATE_MIPMAP, GL_TRUE);
    }
    const int wanted = mipmaps && levels > 1 ? levels : 1;

    // Send levels while they fit in the buffer and the chain has not passed 1x1.
    int levelWidth = width;
    int levelHeight = height;
    std::size_t offset = 0;
    int sent = 0;
    while (sent < wanted) {
        const std::size_t size = levelSize(format, levelWidth, levelHeight);
        if (offset + size > static_cast<std::size_t>(dataSize)) {
            break;
        }
        glCompressedTexImage2D(target, sent, static_cast<GLenum>(format), levelWidth, levelHeight, 0,
            static_cast<GLsizei>(size), pixels + offset);
        ++sent;
        offset += size;
        if (levelWidth == 1 && levelHeight == 1) {
            break;
        }
        levelWidth = levelWidth > 1 ? levelWidth / 2 : 1;
        levelHeight = levelHeight > 1 ? levelHeight / 2 : 1;
    }

    // Only the levels sent exist: cap sampling there so the texture is complete.
    if (mipmaps && levels >= 1 && sent > 0) {
        glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, sent - 1);
    }
    return true;
}
