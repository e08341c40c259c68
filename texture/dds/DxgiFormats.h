// The DXGI format numbers of a DDS file's DX10 header, in one table: the name DXGI gives each
// number, and how the library reads it, as blocks kept compressed or as plain pixels decoded
// to 8 bits. The sRGB and typeless forms read as their UNORM form: the fixed-function
// pipeline has no sRGB decoding.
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
};

// The row for a number; null for a number DXGI does not name.
const DxgiFormat* findDxgiFormat(std::uint32_t number);

// The pixels of a number; null for blocks, for formats not read and for unnamed numbers.
const pixels::PlainLayout* plainLayout(std::uint32_t number);

} // namespace dds

} // namespace glintvale
