// The DXGI format numbers of a DDS file's DX10 header, in one table: the name DXGI gives each
// number, and how the library reads it, as blocks kept compressed or as plain pixels decoded
// to 8 bits. Typeless forms read as their UNORM form; sRGB forms keep what they are (blocks
// by their sRGB OpenGL format, plain pixels by a flag), and textures read them as stored.
#pragma once

#include "pixels/PlainLayouts.h"

#include <cstdint>

namespace glintvale {

namespace dds {

struct DxgiFormat {
    std::uint32_t number;
    const char* name;                     // "R8G8B8A8_UNORM"
    int blockFormat = 0;                  // the OpenGL compressed format of its blocks; 0 for pixels
    const pixels::PlainLayout* layout = nullptr;  // its pixels; null for blocks and for formats not read
    bool srgb = false;                    // plain pixels whose colour channels are sRGB-encoded
};

// The row for a number; null for a number DXGI does not name.
const DxgiFormat* findDxgiFormat(std::uint32_t number);

// The pixels of a number; null for blocks, for formats not read and for unnamed numbers.
const pixels::PlainLayout* plainLayout(std::uint32_t number);

} // namespace dds

} // namespace glintvale
