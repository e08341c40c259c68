// The six faces of a cube map, each with its mipmap levels, in one allocation: face after
// face in the order +X, -X, +Y, -Y, +Z, -Z, each face's levels largest first. Faces hold
// either blocks of an OpenGL compressed format (as the file stores them) or plain 8-bit
// texels of 1 (alpha), 3 or 4 components, the face's top row first, as OpenGL takes it.
#pragma once

#include "Export.h"
#include "Texture.h"

#include <GL/glew.h>

#include <cstddef>
#include <memory>
#include <string>

namespace glintvale {

class GLINTVALE_API CubeTexture {
public:
    static constexpr int faceCount = 6;
    // The format of faces of plain texels (a plain Texture's format is -1).
    static constexpr int plainTexels = 0;

    // Faces of size x size texels with `levels` levels: blocks when compressedFormat is not plainTexels,
    // else plain texels of `components` bytes. pixels stays null when the size is refused or
    // the allocation fails.
    CubeTexture(int size, int levels, int components, int compressedFormat);
    ~CubeTexture();

    CubeTexture(const CubeTexture&) = delete;
    CubeTexture& operator=(const CubeTexture&) = delete;

    int levelSide(int level) const { return size >> level > 0 ? size >> level : 1; }
    std::size_t levelBytes(int level) const;
    unsigned char* faceLevel(int face, int level) const;

    // One face as a texture of its own (a copy), for tools and uploads: blocks with all their
    // levels, plain texels the top level only.
    std::unique_ptr<Texture> faceTexture(int face) const;

    // Uploads every face and level to the texture bound to GL_TEXTURE_CUBE_MAP: blocks where the
    // context takes them, else decoded; a plain face of one level gets a generated chain.
    void upload() const;

    int size = 0;
    int levels = 0;
    int components = 0;
    int format = plainTexels; // the compressed format, or plainTexels
    unsigned char* pixels = nullptr;
    // Row 0 holds the top of each face: false only for blocks of a file whose orientation key
    // says its rows run bottom first, which are kept as stored.
    bool rowZeroIsTop = true;
    std::string fileFormat;

private:
    std::size_t faceBytes = 0;
};

} // namespace glintvale
