// A decoded image held as tightly packed bytes, row 0 being the first row OpenGL receives.
// Which row of the picture that is depends on the file: rowZeroIsTop says.
#pragma once

#include "Export.h"
#include "SourcePixel.h"

#include <GL/glew.h>

#include <memory>
#include <string>

namespace glintvale {

// What a new texture's pixels hold before its loader writes them: black where a loader may
// leave rows unwritten (a file cut short), nothing where the decoder writes every byte.
enum class PixelFill { black, none };

class GLINTVALE_API Texture {
public:
    // Allocates width x height x components bytes; pixels stays null when the size is outside
    // what the library accepts or the allocation fails.
    Texture(int width, int height, int components, PixelFill fill = PixelFill::black);
    virtual ~Texture();

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Uploads to whatever texture object is bound to target. Always returns true.
    virtual bool upload(GLenum target, bool mipmaps);

    // Stores width source pixels as row `row`, keeping the bytes that components asks for.
    // Rows outside 0..height-1 are ignored.
    void putRow(int row, const SourcePixel* source);

    int width = 0;
    int height = 0;
    int components = 0;
    int format = -1;
    unsigned char* pixels = nullptr;
    int levels = 0;
    bool compressed = false;
    // Row 0 holds the top of the picture (as DDS files store it) rather than the bottom.
    bool rowZeroIsTop = false;
    // The file's own name for how it stores the picture, where the loader says ("DX10
    // R8G8B8A8_UNORM", "KTX 2 BC7_UNORM_BLOCK, zstd"), for tools.
    std::string fileFormat;

protected:
    Texture() = default;
};

} // namespace glintvale
