// The plain DXGI formats an 8-bit texture can hold, each with the row decoder that turns its
// pixels into texture bytes. Float formats are clamped to 0..1 and rounded to the nearest of
// 256 steps; UNORM fields of other widths widen to the nearest step (widenBits), as a GPU does.
#pragma once

#include <cstdint>

namespace glintvale {

namespace dds {

struct PlainLayout {
    int bytesPerPixel;
    int components; // of the texture: 1 (alpha), 3 or 4
    // Decodes count pixels from in (count x bytesPerPixel bytes) into out.
    void (*decodeRow)(const unsigned char* in, unsigned char* out, int count);
};

// Null for a DXGI number that is not one of the plain formats read (sRGB and typeless forms
// read as their UNORM form).
const PlainLayout* plainLayout(std::uint32_t dxgiFormat);

} // namespace dds

} // namespace glintvale
