// The DXGI format numbers of a DDS file's DX10 header: their names, and which of them hold
// blocks the library keeps compressed.
#pragma once

#include <cstdint>

namespace glintvale {

namespace dds {

// "R8G8B8A8_UNORM" for 28; null for a number DXGI does not name.
const char* dxgiFormatName(std::uint32_t number);

// The OpenGL compressed format of a DXGI block format (the sRGB and typeless forms read as
// their UNORM form); 0 for any other number.
int dxgiBlockFormat(std::uint32_t number);

} // namespace dds

} // namespace glintvale
