// Block-compressed texels (S3TC, RGTC, BPTC, ETC, EAC, ASTC) exactly as a file stores them,
// largest mipmap level first.
#pragma once

#include "Export.h"
#include "Texture.h"

#include <cstddef>
#include <memory>

namespace glintvale {

class GLINTVALE_API CompressedTexture : public Texture {
public:
    // Compressed formats grouped by the OpenGL extension that brings them.
    enum Extension : unsigned {
        s3tc = 1,    // DXT1, DXT3, DXT5
        rgtc = 2,    // BC4, BC5
        bptc = 4,    // BC6H, BC7
        etc2 = 8,    // ETC1, ETC2, EAC
        astcLdr = 16, // ASTC
        everyExtension = 31,
    };

    // Uploads from then on behave as if the context lacked these extensions (a mask of
    // Extension values; 0, the default, uses what the context has): their blocks are decoded on
    // the CPU, and UASTC goes to the next target it can take. For plain RGBA textures
    // everywhere, or to reach every path on one driver.
    static void setUnavailableExtensions(unsigned extensions);
    static unsigned unavailableExtensions();

    // Allocates dataSize zero-filled bytes; pixels stays null when that fails.
    CompressedTexture(int width, int height, int components, int format, int levels, int dataSize);

    // Sends the blocks where the context takes them, and texels decoded on the CPU otherwise.
    bool upload(GLenum target, bool mipmaps) override;

    // Bytes of one level of the given size: whole blocks of 8 bytes (DXT1, BC4, ETC2 without
    // alpha, EAC R11) or 16 bytes, 4x4 texels each but for ASTC's own footprints.
    // UASTC (uastc4x4Format in CompressedFormats.h) is sent as ASTC 4x4 blocks where the
    // context takes ASTC LDR, else as BC7 blocks where it takes BPTC, else decoded.
    static std::size_t levelSize(int format, int levelWidth, int levelHeight);

    // The format as tools print it ("DXT5", "BC7"); null for a format the library cannot decode.
    const char* formatName() const;
    static const char* formatName(int format);

    // The top level as plain texels, as peers show the format (1, 3 or 4 components), in the
    // same row order. Null when the format is unknown, the buffer lacks the top level, a block
    // cannot be shown (HDR ASTC) or the allocation fails (lastLoadFailure() then says which).
    std::unique_ptr<Texture> decodeTopLevel() const;

    int dataSize = 0;

private:
    friend struct CompressedTextureTestAccess;

    // Whether the bound context takes blocks of a format as they are; asked at each upload.
    using FormatSupport = bool (*)(int format);
    FormatSupport contextTakes;
};

} // namespace glintvale
