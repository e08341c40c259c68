// How blocks of a compressed format reach the bound context: as stored where it takes them,
// UASTC as ASTC 4x4 or BC7 blocks where it takes one of those, and decoded to RGBA texels on
// the CPU otherwise. Textures, cube maps and pictures all send their blocks through here.
#pragma once

#include "pixels/CompressedFormats.h"

#include <GL/glew.h>

#include <cstddef>
#include <vector>

namespace glintvale {

// Whether the bound context takes blocks of the format unchanged in a 2D texture, a cube map
// or an array of either, counting the extensions CompressedTexture::setUnavailableExtensions
// hides. No context takes UASTC blocks themselves.
bool contextTakesBlocks(int glFormat);

// The same for 3D textures, which take BPTC blocks, and ASTC blocks where the context slices
// them; other formats only in two dimensions.
bool contextTakesVolumeBlocks(int glFormat);

class BlockUpload {
public:
    using FormatSupport = bool (*)(int glFormat);

    // Blocks of glFormat (sRGB forms sent as their UNORM twins); a format the library does not
    // know is sent as stored under its own number, sized as 16-byte 4x4 blocks.
    BlockUpload(int glFormat, FormatSupport contextTakes);

    bool decodes() const { return decode; }
    // The compressed format blocks are sent as, when they are not decoded.
    GLenum sentFormat() const { return static_cast<GLenum>(sendAs); }
    // GL_RGB or GL_RGBA: what decoded texels are kept as.
    GLint decodedInternalFormat() const;

    // Bytes of one width x height image as stored, and as sent.
    std::size_t storedBytes(int width, int height) const;
    std::size_t sentBytes(int width, int height) const;

    // Sends `count` width x height images lying one after another from `blocks` as a level of
    // the bound texture: one image to a 2D target or cube face, else the layers or slices of a
    // 3D target. Decoded texels go as rows of whole words, so the unpack alignment must be 4 or
    // less. `scratch` holds transcoded blocks or decoded texels.
    void sendLevel(GLenum target, int level, int width, int height, int count, const unsigned char* blocks,
        std::vector<unsigned char>& scratch) const;

    // Sends up to `levels` levels of one 2D image, lying one after another in `size` bytes from
    // `blocks`, whatever the unpack alignment: each level the bytes hold whole, up to 1x1.
    // Returns how many were sent.
    int sendLevels(GLenum target, int width, int height, const unsigned char* blocks, std::size_t size, int levels) const;

private:
    // The images as sent: `blocks` itself where they go as stored, else written to `scratch`.
    const unsigned char* prepare(int width, int height, int count, const unsigned char* blocks,
        std::vector<unsigned char>& scratch) const;

    const CompressedFormat* known;
    int storedAs;
    bool uastc;
    bool decode;
    int sendAs;
};

} // namespace glintvale
