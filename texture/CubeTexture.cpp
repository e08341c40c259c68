/*
 * Keeps the six faces of a cube map in one zero-filled allocation, face after face, with each
 * face's levels largest first, and uploads them. makeCubeTexture sums the face sizes in 64 bits
 * and checks them against the decode budget; only then does the constructor repeat the sum and
 * allocate. faceLevel locates a level by adding up the sizes of the levels before it. upload sends
 * block faces through BlockUpload, plain faces level by level, and a single-level plain face
 * through a Texture copy so that a mipmap chain gets built.
 */
#include "CubeTexture.h"

#include "BlockUpload.h"
#include "CompressedTexture.h"
#include "NewTexture.h"
#include "PlainTexelFormat.h"
#include "common/DecodeBudget.h"
#include "common/ImageSize.h"
#include "common/LoadRefusal.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace glintvale {

namespace {

// A face of one component keeps the alpha its texture keeps; of two, grey and alpha. Faces that
// hold texels have 1 to 4.
Channels channelsOf(int components)
{
    // Indexed by components - 1, so 1 gives alpha and 4 gives rgba.
    const Channels byCount[] = {Channels::alpha, Channels::greyAlpha, Channels::rgb, Channels::rgba};
    return byCount[components - 1];
}

} // namespace

CubeTexture::CubeTexture(int size, int levels, int components, int compressedFormat)
    : size(size)
    , levels(levels)
    , components(components)
    , format(compressedFormat)
{
    // Any refusal here leaves pixels null, and makeCubeTexture and upload treat that as failure.
    if (!isAcceptedImageSize(size, size) || levels < 1 || (format == plainTexels && imageByteCount(1, 1, components) == 0)) {
        return;
    }
    // faceBytes covers one face's whole chain. For example, plain RGBA with size 4 and 3 levels
    // gives 64 + 16 + 4 = 84 bytes per face, and 504 bytes in all.
    for (int level = 0; level < levels; ++level) {
        faceBytes += levelBytes(level);
    }
    pixels = static_cast<unsigned char*>(std::calloc(faceBytes, faceCount));
}

CubeTexture::~CubeTexture()
{
    std::free(pixels);
}

std::size_t CubeTexture::levelBytes(int level) const
{
    const int side = levelSide(level);
    if (format != plainTexels) {
        return CompressedTexture::levelSize(format, side, side);
    }
    return static_cast<std::size_t>(side) * side * components;
}

unsigned char* CubeTexture::faceLevel(int face, int level) const
{
    // Whole faces come before this one, then this face's earlier levels. In the example above,
    // face 2 level 1 sits at 2*84 + 64 = 232.
    std::size_t offset = faceBytes * face;
    for (int before = 0; before < level; ++before) {
        offset += levelBytes(before);
    }
    return pixels + offset;
}

std::unique_ptr<Texture> CubeTexture::faceTexture(int face) const
{
    // A block copy keeps every level because faceBytes spans the whole chain. A plain copy takes
    // only the top level.
    if (format != plainTexels) {
        std::unique_ptr<CompressedTexture> texture(new (std::nothrow)
                CompressedTexture(size, size, components, format, levels, static_cast<int>(faceBytes)));
        if (!texture || texture->pixels == nullptr) {
            return refuseLoad("out of memory for %zu bytes of a cube face", faceBytes);
        }
        std::memcpy(texture->pixels, faceLevel(face, 0), faceBytes);
        texture->rowZeroIsTop = rowZeroIsTop;
        return texture;
    }
    std::unique_ptr<Texture> texture = makeTexture(size, size, components, PixelFill::none);
    if (texture) {
        std::memcpy(texture->pixels, faceLevel(face, 0), levelBytes(0));
        texture->rowZeroIsTop = rowZeroIsTop;
    }
    return texture;
}

std::unique_ptr<CubeTexture> makeCubeTexture(int size, int levels, int components, int compressedFormat)
{
    std::uint64_t faceBytes = 0;
    for (int level = 0; level < levels && isAcceptedImageSize(size, size); ++level) {
        // These are the same sizes the constructor computes, summed first so the budget can refuse
        // before anything is allocated. A refused size ends the loop at once.
        const int side = size >> level > 0 ? size >> level : 1;
        faceBytes += compressedFormat != 0 ? CompressedTexture::levelSize(compressedFormat, side, side)
                                           : imageByteCount(side, side, components);
    }
    if (!checkDecodeBudget(faceBytes * CubeTexture::faceCount)) {
        return nullptr;
    }
    std::unique_ptr<CubeTexture> cube(new (std::nothrow) CubeTexture(size, levels, components, compressedFormat));
    if (!cube || cube->pixels == nullptr) {
        return refuseLoad("out of memory for a %dx%d cube map", size, size);
    }
    return cube;
}

void CubeTexture::upload() const
{
    if (pixels == nullptr) {
        return;
    }
    if (format != plainTexels) {
        const BlockUpload blocks(format, contextTakesBlocks);
        int sent = 0;
        for (int face = 0; face < faceCount; ++face) {
            // Every face has the same levels, so the count returned for the last face stands for
            // all six.
            sent = blocks.sendLevels(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, size, size, faceLevel(face, 0), faceBytes, levels);
        }
        // Sampling stops at the last level sent, so that the cube map is complete.
        if (sent > 0) {
            glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_BASE_LEVEL, 0);
            glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, sent - 1);
        }
        return;
    }
    const GLenum texels = plainTexelFormat(channelsOf(components));
    for (int face = 0; face < faceCount; ++face) {
        const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
        // Letting the copy's own upload build the chain gives cube faces the same mipmaps a single
        // texture gets.
        if (levels == 1) {
            // A built chain, as a single texture builds it.
            if (const std::unique_ptr<Texture> texture = faceTexture(face)) {
                texture->upload(target, true);
            }
            continue;
        }
        for (int level = 0; level < levels; ++level) {
            glTexImage2D(target, level, texels, levelSide(level), levelSide(level), 0, texels, GL_UNSIGNED_BYTE,
                faceLevel(face, level));
        }
    }
    // Capping sampling at the stored levels keeps the cube map complete when the stored chain is
    // shorter than the full one.
    if (levels > 1) {
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, levels - 1);
    }
}

} // namespace glintvale
