// What the old header's FourCC names. Character codes ("DXT1", "ATI2") and the numeric D3D
// format codes that some writers put there (36 for A16B16G16R16, 113 for A16B16G16R16F) name
// a DXGI format with the same blocks or pixels, read through the DXGI table; a D3D code that
// no DXGI format matches names the channel masks that describe its pixels instead, read as
// the old header's masked pixels are.
#pragma once

#include "dds/DdsHeader.h"

#include <cstdint>

namespace glintvale {

namespace dds {

// Numeric D3D format codes are small numbers; character codes have four printable bytes.
constexpr bool isD3dFormatCode(std::uint32_t fourCc)
{
    return fourCc < 0x100;
}

// The DXGI number a FourCC stands for; 0 (UNKNOWN) for one that names none.
std::uint32_t fourCcDxgiFormat(std::uint32_t fourCc);

// For a D3D format code without a DXGI twin: the header with the bit count, masks and pixel
// flags that describe its pixels, and true; false for any other FourCC.
bool d3dFormatMasks(std::uint32_t fourCc, Header& header);

} // namespace dds

} // namespace glintvale
