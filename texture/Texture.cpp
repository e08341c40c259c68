#include "Texture.h"

#include "NewTexture.h"
#include "common/DecodeBudget.h"
#include "common/ImageSize.h"
#include "common/LoadRefusal.h"
#include "pixels/PixelStore.h"

#include <GL/glu.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace glintvale {

namespace {

int formatForComponents(int components)
{
    switch (components) {
    case 1: return GL_ALPHA;
    case 3: return GL_RGB;
    case 4: return GL_RGBA;
    default: return -1;
    }
}

// OpenGL 1.x reads a component count as the internal format, and count 1 means luminance:
// fed GL_ALPHA data, a luminance texture keeps neither the values nor the alpha. One
// component is therefore stored as what its data says it is: alpha, or luminance where the
// caller asked for grey.
GLint internalFormatFor(int components, int format)
{
    return components == 1 ? (format == GL_LUMINANCE ? GL_LUMINANCE : GL_ALPHA) : components;
}

} // namespace

Texture::Texture(int width, int height, int components, PixelFill fill)
    : width(width)
    , height(height)
    , components(components)
    , format(formatForComponents(components))
    , levels(1)
{
    const std::size_t byteCount = imageByteCount(width, height, components);
    if (byteCount > 0) {
        pixels = static_cast<unsigned char*>(fill == PixelFill::black ? std::calloc(byteCount, 1)
                                                                      : std::malloc(byteCount));
    }
}

Texture::~Texture()
{
    std::free(pixels);
}

std::unique_ptr<Texture> makeTexture(int width, int height, int components, PixelFill fill)
{
    if (!checkDecodeBudget(imageByteCount(width, height, components))) {
        return nullptr;
    }
    std::unique_ptr<Texture> texture(new (std::nothrow) Texture(width, height, components, fill));
    if (!texture || texture->pixels == nullptr) {
        refuseLoad("out of memory for a %dx%d image", width, height);
        return nullptr;
    }
    return texture;
}

void Texture::putRow(int row, const SourcePixel* source)
{
    if (pixels == nullptr || row < 0 || row >= height) {
        return;
    }
    unsigned char* destination = pixels + static_cast<std::size_t>(row) * width * components;
    switch (components) {
    case 4:
        std::memcpy(destination, source, static_cast<std::size_t>(width) * 4);
        break;
    case 3:
        storePixels(destination, width, 3, [source](int x) { return source[x]; });
        break;
    case 1:
        for (int x = 0; x < width; ++x, ++destination) {
            storePixel(destination, source[x], 1);
        }
        break;
    default:
        break;
    }
}

bool Texture::upload(GLenum target, bool mipmaps)
{
    // The GLU builders read the whole image: without pixels there is nothing to hand over.
    if (pixels == nullptr) {
        return true;
    }
    const GLint internalFormat = internalFormatFor(components, format);
    if (target == GL_TEXTURE_1D) {
        if (mipmaps) {
            gluBuild1DMipmaps(GL_TEXTURE_1D, internalFormat, width, format, GL_UNSIGNED_BYTE, pixels);
        } else {
            glTexImage1D(GL_TEXTURE_1D, 0, internalFormat, width, 0, format, GL_UNSIGNED_BYTE, pixels);
        }
        return true;
    }
    if (mipmaps) {
        gluBuild2DMipmaps(target, internalFormat, width, height, format, GL_UNSIGNED_BYTE, pixels);
    } else {
        glTexImage2D(target, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    }
    return true;
}

} // namespace glintvale
