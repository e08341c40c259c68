/*
 * Maps the FourCC field of the old DDS header to a DXGI number, or, for numeric D3D codes that no
 * DXGI number covers, fills the header's bit count, pixel flags and channel masks. Both functions
 * are plain switches, and d3dFormatMasks writes into the header only on a match, so a false return
 * leaves the header as it was read.
 */
#include "dds/FourCcFormats.h"

namespace glintvale {

namespace dds {

namespace {

// Packs four characters into a little-endian 32-bit value, first character in the low byte, so a
// case label equals the field as read from the file; fourCc("ABCD") is 0x44434241. Every character
// code is therefore far above 0xFF and cannot collide with the numeric D3D cases below.
constexpr std::uint32_t fourCc(const char (&text)[5])
{
    return static_cast<std::uint32_t>(text[0]) | (static_cast<std::uint32_t>(text[1]) << 8)
        | (static_cast<std::uint32_t>(text[2]) << 16) | (static_cast<std::uint32_t>(text[3]) << 24);
}

struct Masks {
    std::uint32_t pixelFlags;
    std::uint32_t bitCount;
    std::uint32_t red, green, blue, alpha;
};

// Pixel flags for the masked formats below: rgba adds the alpha-pixels flag, and luminanceAlpha
// joins the luminance and alpha flags.
constexpr std::uint32_t rgb = 0x40;
constexpr std::uint32_t rgba = rgb | pixelFlagAlphaPixels;
constexpr std::uint32_t luminanceAlpha = pixelFlagLuminance | pixelFlagAlphaPixels;

} // namespace

std::uint32_t fourCcDxgiFormat(std::uint32_t code)
{
    switch (code) {
    case fourCc("DXT1"): return 71;
    case fourCc("DXT3"): return 74;
    case fourCc("DXT5"): return 77;
    // ATI1 and BC4U give one number, and ATI2 and BC5U share another below.
    case fourCc("ATI1"):
    case fourCc("BC4U"): return 80;
    case fourCc("BC4S"): return 81;
    case fourCc("ATI2"):
    case fourCc("BC5U"): return 83;
    case fourCc("BC5S"): return 84;
    // D3D format codes.
    case 21: return 87;  // A8R8G8B8
    case 22: return 88;  // X8R8G8B8
    case 23: return 85;  // R5G6B5
    case 25: return 86;  // A1R5G5B5
    case 26: return 115; // A4R4G4B4
    case 28: return 65;  // A8
    case 31: return 24;  // A2B10G10R10
    case 32: return 28;  // A8B8G8R8
    case 34: return 35;  // G16R16
    case 36: return 11;  // A16B16G16R16
    case 60: return 51;  // V8U8
    case 63: return 31;  // Q8W8V8U8
    case 64: return 37;  // V16U16
    case 110: return 13; // Q16W16V16U16
    case 111: return 54; // R16F
    case 112: return 34; // G16R16F
    case 113: return 10; // A16B16G16R16F
    case 114: return 41; // R32F
    case 115: return 16; // G32R32F
    case 116: return 2;  // A32B32G32R32F
    // The D3D codes handled by d3dFormatMasks, such as 20 or 50, also land here and give 0.
    default: return 0;
    }
}

bool d3dFormatMasks(std::uint32_t code, Header& header)
{
    Masks masks;
    switch (code) {
    // Luminance formats keep their luminance in the red mask with green and blue at 0; A8R3G3B2
    // puts alpha in the high byte, above its 3-3-2 colour byte.
    case 20: masks = {rgb, 24, 0xFF0000, 0xFF00, 0xFF, 0}; break;                        // R8G8B8
    case 24: masks = {rgb, 16, 0x7C00, 0x3E0, 0x1F, 0}; break;                           // X1R5G5B5
    case 27: masks = {rgb, 8, 0xE0, 0x1C, 0x3, 0}; break;                                // R3G3B2
    case 29: masks = {rgba, 16, 0xE0, 0x1C, 0x3, 0xFF00}; break;                         // A8R3G3B2
    case 30: masks = {rgb, 16, 0xF00, 0xF0, 0xF, 0}; break;                              // X4R4G4B4
    case 33: masks = {rgb, 32, 0xFF, 0xFF00, 0xFF0000, 0}; break;                        // X8B8G8R8
    case 35: masks = {rgba, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000}; break;          // A2R10G10B10
    case 50: masks = {pixelFlagLuminance, 8, 0xFF, 0, 0, 0}; break;                      // L8
    case 51: masks = {luminanceAlpha, 16, 0xFF, 0, 0, 0xFF00}; break;                    // A8L8
    case 52: masks = {luminanceAlpha, 8, 0xF, 0, 0, 0xF0}; break;                        // A4L4
    case 81: masks = {pixelFlagLuminance, 16, 0xFFFF, 0, 0, 0}; break;                   // L16
    default: return false;
    }
    // These fields are written only after a match, because the default case returns before it
    // touches the header.
    header.pixelFlags = masks.pixelFlags;
    header.bitCount = masks.bitCount;
    header.redMask = masks.red;
    header.greenMask = masks.green;
    header.blueMask = masks.blue;
    header.alphaMask = masks.alpha;
    return true;
}

} // namespace dds

} // namespace glintvale
