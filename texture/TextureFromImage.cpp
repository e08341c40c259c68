/*
 * Turns a decoded Image into the objects the library uploads: compressed textures that keep their
 * block levels, plain textures with the file's or a requested number of channels, and cube maps.
 * Where the image holds a single picture that needs no conversion, the result takes the image's
 * buffer through releaseData instead of copying it. Otherwise the result is made through
 * makeTexture, makeCompressedTexture or makeCubeTexture, which apply the decode budget, and is
 * then filled. Each failure returns null, with refuseLoad setting the reason. textureWithChannels
 * applies the same channel conversion to textures from loaders that give no Image, decoding
 * compressed top levels first.
 */
#include "TextureFromImage.h"

#include "pixels/CompressedFormats.h"
#include "CompressedTexture.h"
#include "NewTexture.h"
#include "blocks/BlockLevels.h"
#include "common/LoadRefusal.h"
#include "pixels/ChannelConversion.h"
#include "pixels/RowOrder.h"

#include <GL/glew.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace glintvale {

namespace {

// Whether a texture can keep the picture's whole allocation: one image is all it holds.
bool holdsOneImage(const Image& image)
{
    const Image::Shape& shape = image.shape();
    return shape.faces == 1 && shape.layers == 1 && shape.depth == 1;
}

std::unique_ptr<Texture> compressedTexture(Image& image)
{
    const Image::Shape& shape = image.shape();
    const ImageInfo& info = image.info();
    // A volume's blocks keep its first slice of each level.
    std::size_t dataSize = 0;
    // Adds up the first slice of each level; for a picture with one face, layer and slice, that is
    // every level whole.
    for (int level = 0; level < shape.levels; ++level) {
        dataSize += image.sliceBytes(level);
    }
    // The texture keeps dataSize as an int, so larger totals are refused before anything is
    // allocated.
    if (dataSize > static_cast<std::size_t>(INT_MAX)) {
        return refuseLoad("%zu bytes of blocks are more than a texture holds", dataSize);
    }
    // A single picture gets a texture with a dataSize of 0, because its pixels are replaced by the
    // image's buffer below. Otherwise makeCompressedTexture allocates the full dataSize.
    std::unique_ptr<CompressedTexture> texture = holdsOneImage(image)
        ? std::unique_ptr<CompressedTexture>(new (std::nothrow)
                CompressedTexture(shape.width, shape.height, info.components, info.blockFormat, shape.levels, 0))
        : makeCompressedTexture(shape.width, shape.height, info.components, info.blockFormat, shape.levels,
              static_cast<int>(dataSize));
    if (!texture) {
        return refuseLoad("out of memory for a %dx%d image", shape.width, shape.height);
    }
    if (holdsOneImage(image)) {
        // With one face, layer and slice, the image's levels already form the run that dataSize
        // counts, so the buffer changes owner and nothing is copied.
        texture->pixels = image.releaseData();
    } else {
        unsigned char* out = texture->pixels;
        // Packs each level's data(level) right after the previous level, in the order the sum
        // above counted them.
        for (int level = 0; level < shape.levels; ++level) {
            std::memcpy(out, image.data(level), image.sliceBytes(level));
            out += image.sliceBytes(level);
        }
    }
    texture->dataSize = static_cast<int>(dataSize);
    return texture;
}

// The top level's first slice as plain texels, blocks decoded to RGBA first.
std::unique_ptr<Texture> plainTexture(Image& image, int components, pixels::Keeping keeping)
{
    const Image::Shape& shape = image.shape();
    // A size_t product, so 40000x40000 (1.6e9 texels) does not overflow int.
    const std::size_t texels = static_cast<std::size_t>(shape.width) * shape.height;
    // The buffer is taken only when nothing changes. A requested single channel must be grey, so
    // under Keeping::requested an alpha-only picture goes through conversion.
    if (shape.blockFormat == 0 && channelCount(shape.channels) == components && shape.levels == 1
        && holdsOneImage(image) && (keeping == pixels::Keeping::texture || components != 1 || shape.channels == Channels::grey)) {
        // The texture takes the picture's texels as they are: built for one texel, then given them.
        std::unique_ptr<Texture> texture = makeTexture(1, 1, components, PixelFill::none);
        if (texture) {
            std::free(texture->pixels);
            texture->width = shape.width;
            texture->height = shape.height;
            texture->pixels = image.releaseData();
        }
        return texture;
    }
    std::unique_ptr<Texture> texture = makeTexture(shape.width, shape.height, components, PixelFill::none);
    if (!texture) {
        return nullptr;
    }
    if (shape.blockFormat == 0) {
        pixels::convertTexels(image.data(), shape.channels, texture->pixels, components, texels, keeping);
        return texture;
    }
    const CompressedFormat& format = *findCompressedFormat(shape.blockFormat);
    // A scratch buffer of 4 bytes per texel (1 MiB for a 512x512 top level), then converted to the
    // components asked for.
    std::unique_ptr<unsigned char[]> rgba(new (std::nothrow) unsigned char[texels * 4]);
    if (!rgba) {
        return refuseLoad("out of memory for a %dx%d image", shape.width, shape.height);
    }
    // decodeBlockLevel gives null on success, otherwise a reason that the refusal quotes.
    if (const char* reason = decodeBlockLevel(format.blocks, shape.width, shape.height, image.data(), rgba.get(), 4)) {
        return refuseLoad("the top level of %s blocks could not be decoded: %s", format.name, reason);
    }
    pixels::convertTexels(rgba.get(), Channels::rgba, texture->pixels, components, texels, keeping);
    return texture;
}

// Requested grey and grey with alpha are luminance, where a texture's one component is alpha.
void setRequestedFormat(Texture& texture)
{
    // The constructor leaves 2 components with format -1, so this is where they get a format; 3
    // and 4 keep GL_RGB and GL_RGBA.
    if (texture.components == 1) {
        texture.format = GL_LUMINANCE;
    } else if (texture.components == 2) {
        texture.format = GL_LUMINANCE_ALPHA;
    }
}

} // namespace

std::unique_ptr<Texture> textureFromImage(std::unique_ptr<Image> image, int channels)
{
    if (!image) {
        return nullptr;
    }
    // Copied out before the conversion, which may take the image's buffer.
    const bool rowZeroIsTop = image->rowZeroIsTop();
    const std::string fileFormat = image->info().fileFormat;
    std::unique_ptr<Texture> texture;
    // Channels 0 keeps the file's form: blocks stay compressed, and plain texels keep
    // info().components. Any other count is decoded to plain texels.
    if (channels == 0) {
        texture = image->shape().blockFormat != 0 ? compressedTexture(*image)
                                                  : plainTexture(*image, image->info().components, pixels::Keeping::texture);
    } else {
        texture = plainTexture(*image, channels, pixels::Keeping::requested);
        if (texture) {
            setRequestedFormat(*texture);
        }
    }
    if (texture) {
        texture->rowZeroIsTop = rowZeroIsTop;
        texture->fileFormat = fileFormat;
    }
    return texture;
}

bool refuseUnlessCube(const Image& image)
{
    const int faces = image.shape().faces;
    if (faces != CubeTexture::faceCount) {
        // The plural follows the count: 1 gives "1 face", 2 gives "2 faces".
        refuseLoad("the file holds %d face%s, not the six of a cube map", faces, faces == 1 ? "" : "s");
        return false;
    }
    return true;
}

std::unique_ptr<CubeTexture> cubeFromImage(std::unique_ptr<Image> image)
{
    if (!image) {
        return nullptr;
    }
    const Image::Shape& shape = image->shape();
    const ImageInfo& info = image->info();
    if (!refuseUnlessCube(*image)) {
        return nullptr;
    }
    std::unique_ptr<CubeTexture> cube = makeCubeTexture(shape.width, shape.levels, info.components, info.blockFormat);
    if (!cube) {
        return nullptr;
    }
    const bool plain = shape.blockFormat == 0;
    // Plain faces end top row first, whether turned or converted below. Block faces keep the
    // image's row order.
    cube->rowZeroIsTop = plain || image->rowZeroIsTop();
    cube->fileFormat = info.fileFormat;
    // The first layer's faces lie as a cube keeps them: where the texels need no conversion the
    // cube takes the picture's memory, turning plain faces top row first in place.
    if (shape.layers == 1 && (!plain || channelCount(shape.channels) == info.components)) {
        std::free(cube->pixels);
        // faceLevel then addresses this buffer, so the image's layout of faces and levels serves
        // as the cube's.
        cube->pixels = image->releaseData();
        for (int face = 0; plain && !image->rowZeroIsTop() && face < CubeTexture::faceCount; ++face) {
            for (int level = 0; level < shape.levels; ++level) {
                // For a 64-texel RGB face level this reverses 64 rows of 192 bytes.
                pixels::turnRowsOver(cube->faceLevel(face, level), static_cast<std::size_t>(cube->levelSide(level)) * info.components,
                    cube->levelSide(level));
            }
        }
        return cube;
    }
    for (int face = 0; face < CubeTexture::faceCount; ++face) {
        for (int level = 0; level < shape.levels; ++level) {
            // Copies layer 0 only, face by face and level by level.
            const unsigned char* in = image->data(level, 0, face);
            unsigned char* out = cube->faceLevel(face, level);
            if (!plain) {
                std::memcpy(out, in, image->levelBytes(level));
                continue;
            }
            // OpenGL takes a cube face's top row first.
            const int side = image->levelWidth(level);
            const std::size_t inRow = static_cast<std::size_t>(side) * channelCount(shape.channels);
            const std::size_t outRow = static_cast<std::size_t>(side) * info.components;
            for (int row = 0; row < side; ++row) {
                // Picks the source row so that output row 0 is the top. With bottom-first input
                // and side 4, output rows read 3, 2, 1, 0.
                const int from = image->rowZeroIsTop() ? row : side - 1 - row;
                pixels::convertTexels(in + from * inRow, shape.channels, out + row * outRow, info.components, side,
                    pixels::Keeping::texture);
            }
        }
    }
    return cube;
}

std::unique_ptr<Texture> textureWithChannels(std::unique_ptr<Texture> texture, int channels)
{
    if (!texture) {
        return nullptr;
    }
    if (texture->compressed) {
        // decodeTopLevel builds a new texture, so fileFormat is carried over. The compressed
        // original is freed when texture is reassigned.
        std::unique_ptr<Texture> decoded = static_cast<const CompressedTexture&>(*texture).decodeTopLevel();
        if (decoded) {
            decoded->fileFormat = texture->fileFormat;
        }
        texture = std::move(decoded);
        if (!texture) {
            return nullptr;
        }
    }
    // One component is read as grey here, although Texture uploads it as alpha unless its format
    // is luminance.
    const Channels from = texture->components == 1 ? Channels::grey
        : texture->components == 3                 ? Channels::rgb
                                                   : Channels::rgba;
    if (texture->components != 1 && texture->components != 3 && texture->components != 4) {
        return refuseLoad("a texture of %d components has no channels to convert", texture->components);
    }
    // Sized for the requested channels; the source texture is freed when the function returns.
    std::unique_ptr<Texture> converted = makeTexture(texture->width, texture->height, channels, PixelFill::none);
    if (!converted) {
        return nullptr;
    }
    pixels::convertTexels(texture->pixels, from, converted->pixels, channels,
        static_cast<std::size_t>(texture->width) * texture->height, pixels::Keeping::requested);
    converted->rowZeroIsTop = texture->rowZeroIsTop;
    converted->fileFormat = texture->fileFormat;
    setRequestedFormat(*converted);
    return converted;
}

} // namespace glintvale
