// How a DDS file's uncompressed pixels are stored and which 8-bit texels of the picture model
// they become: a DXGI layout (LegacyPixels.h reads the old header's masks and palettes).
#pragma once

#include "Image.h"
#include "dds/DdsHeader.h"
#include "pixels/PlainLayouts.h"

#include <cstdint>
#include <functional>

namespace glintvale {

namespace dds {

struct PlainTexels {
    Channels channels = Channels::rgba;
    bool srgb = false;
    // What a texture of the picture holds where the texels differ (luminance shows as RGB); 0
    // where they do not.
    int textureComponents = 0;
    int bytesPerPixel = 0;
    // The old header's rows are padded to 4 bytes unless the header states a pitch; DXGI rows
    // are tight.
    bool paddedRows = false;
    // Where the top level starts: after the headers, or after a palette.
    std::int64_t dataStart = headerEnd;
    // Decodes count stored pixels into count texels of `channels`.
    std::function<void(const unsigned char* in, unsigned char* out, int count)> decodeRow;
};

// The texels of a DXGI layout: its one component is alpha, three RGB, four RGBA.
inline PlainTexels dxgiTexels(const pixels::PlainLayout& layout, bool srgb, std::int64_t dataStart)
{
    PlainTexels texels;
    texels.channels = layout.components == 1 ? Channels::alpha
        : layout.components == 3             ? Channels::rgb
                                             : Channels::rgba;
    texels.srgb = srgb;
    texels.bytesPerPixel = layout.bytesPerPixel;
    texels.dataStart = dataStart;
    texels.decodeRow = [decode = layout.decodeRow](const unsigned char* in, unsigned char* out, int count) {
        decode(in, out, count);
    };
    return texels;
}

} // namespace dds

} // namespace glintvale
