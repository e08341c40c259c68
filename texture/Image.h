// Every face, layer, slice and level of an image file as decoded data, free of any graphics API.
#pragma once

#include "Export.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace glintvale {

// An image file's shape and format, as its headers state them.
struct ImageInfo {
    int width = 0;
    int height = 0;
    int depth = 1; // slices of a volume; 1 otherwise
    int levels = 1; // stored mipmap levels
    int faces = 1; // 6 for a cube map
    int layers = 1; // array layers; 1 when the file holds no array
    bool compressed = false;
    std::string format; // "RGBA8", "L8", "BC7_UNORM", "ASTC_6x6_SRGB"
    // What a texture made from the file holds, as the image tool prints it: bytes per texel of
    // the picture (1, 3 or 4; of compressed images as the texture reports them), the OpenGL
    // compressed format of its blocks (0 for plain texels), and the file's own name for how it
    // stores the picture where its loader says ("DX10 R8G8B8A8_UNORM", "KTX 2 BC7_UNORM_BLOCK, zstd").
    int components = 0;
    int blockFormat = 0;
    std::string fileFormat;
};

// What each plain texel holds, one byte per channel in this order.
enum class Channels { grey, alpha, greyAlpha, rgb, rgba };

GLINTVALE_API int channelCount(Channels channels);

// A decoded file: for each layer, each face and each level an image of plain 8-bit texels or
// of blocks as the file stores them. A level's image holds its slices one after another.
class GLINTVALE_API Image {
public:
    struct Shape {
        int width = 1;
        int height = 1;
        int depth = 1;
        int levels = 1;
        int faces = 1;
        int layers = 1;
        Channels channels = Channels::rgba; // of plain texels
        bool srgb = false; // plain texels whose colour channels are sRGB-encoded
        // The OpenGL compressed format of the blocks as the file names it (sRGB forms
        // included), or 0 for plain texels.
        int blockFormat = 0;
    };

    // Makes room for every image of the shape: zeros with `zeroed`, else left for the decoder to
    // write. data() stays null when the shape is refused or the allocation fails.
    Image(const Shape& shape, bool zeroed);
    ~Image();

    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Bytes every image of the shape takes together; 0 for a shape the library refuses.
    static std::uint64_t bytesFor(const Shape& shape);
    // What a picture of the shape says of itself, without making one: its sides and counts,
    // and for a shape the library takes, its format's name and a texture's components.
    static ImageInfo infoFor(const Shape& shape);

    const ImageInfo& info() const { return description; }

    // One image as RGBA8, rows top first (a volume's slices one after another), blocks decoded.
    // Empty, with lastLoadFailure() saying why, when there is no such image or its blocks cannot
    // be decoded.
    std::vector<std::uint8_t> rgba8(int level = 0, int layer = 0, int face = 0) const;

    const Shape& shape() const { return form; }
    int levelWidth(int level) const { return sideAt(form.width, level); }
    int levelHeight(int level) const { return sideAt(form.height, level); }
    int levelDepth(int level) const { return sideAt(form.depth, level); }

    // Bytes of one slice of a level, of the level's whole image (every slice), and where that
    // image lies; null out of range.
    std::size_t sliceBytes(int level) const;
    std::size_t levelBytes(int level) const { return sliceBytes(level) * static_cast<std::size_t>(levelDepth(level)); }
    const unsigned char* data(int level = 0, int layer = 0, int face = 0) const;
    unsigned char* data(int level = 0, int layer = 0, int face = 0);
    // Bytes of every level of one face of one layer, which lie together, level 0 first; faces
    // follow each other within a layer.
    std::size_t faceBytes() const { return bytesPerFace; }
    std::size_t totalBytes() const { return bytesPerFace * static_cast<std::size_t>(form.faces) * form.layers; }

    // Row 0 of every image is the top of the picture; false where the image keeps a file's
    // rows bottom first (BMP, TGA and JPEG pictures are placed bottom row first, as OpenGL
    // takes them; blocks stay as the file stores them).
    bool rowZeroIsTop() const { return topFirst; }
    void setRowZeroIsTop(bool top) { topFirst = top; }
    void setFileFormat(std::string text) { description.fileFormat = std::move(text); }
    // What a texture made from the image reports, where that differs from the texels (a grey
    // TGA's texture holds RGB; BC1 reports 3 components whatever its alpha mode).
    void setTextureComponents(int components) { description.components = components; }
    // The levels a texture made from the image keeps, where the file's own count differs.
    void setStoredLevels(int levels) { description.levels = levels; }

    // Hands the whole allocation to the caller, who frees it with std::free; the image is then empty.
    unsigned char* releaseData();

private:
    static int sideAt(int side, int level) { return side >> level > 0 ? side >> level : 1; }

    Shape form;
    ImageInfo description;
    bool topFirst = true;
    std::size_t bytesPerFace = 0;
    unsigned char* bytes = nullptr;
};

// The whole file, chosen by the extension of its name and, where that fails, by its first
// bytes, as loadTexture chooses. Null, with lastLoadFailure() set, when it cannot be decoded.
// The library prints nothing of its own (libjpeg still warns of a damaged JPEG on standard error).
GLINTVALE_API std::unique_ptr<Image> loadImage(const char* fileName);
GLINTVALE_API std::unique_ptr<Image> loadImageFromMemory(const void* bytes, std::size_t size, const char* name);

// The file's shape and format from its headers alone: no pixel is decoded and memory stays
// within what the headers take. False, with lastLoadFailure() set, when the headers are refused.
GLINTVALE_API bool readImageInfo(const char* fileName, ImageInfo& info);
GLINTVALE_API bool readImageInfoFromMemory(const void* bytes, std::size_t size, const char* name, ImageInfo& info);

// How many threads the library may use to decode one large level, the caller's included:
// 1 decodes on the caller's thread alone; 0, the default, uses as many as the machine has
// cores. Small levels always decode on the caller's thread. Results are the same whatever the
// count; it may be changed at any time, from any thread, and applies to decodes that start after.
GLINTVALE_API void setDecodeThreads(int count);

// The most bytes one load may decode into (every face, layer and level the call returns); a
// file whose result would take more is refused at its header. 0 lifts it; the default is 1 GiB.
// Process-wide; may be set from any thread.
GLINTVALE_API void setDecodeBudget(std::size_t bytes);

} // namespace glintvale
