// The layouts of the plain DXGI formats an 8-bit texture can hold: how one pixel is stored,
// and the row decoder that turns such pixels into texture bytes. In the library "layout"
// means this and nothing else. Float formats are clamped to 0..1 and rounded to the nearest
// of 256 steps; UNORM fields of other widths are rounded to the nearest step too, as a GPU
// does; SNORM fields lay -1..1 onto 0..255 as signed BC4/BC5 blocks do (-1 is 0, 0 is 128),
// and a channel a signed format does not store shows as 128, its zero.
#pragma once

namespace glintvale {

namespace pixels {

struct PlainLayout {
    int bytesPerPixel;
    int components; // of the texture: 1 (alpha), 3 or 4
    // Decodes count pixels from in (count x bytesPerPixel bytes) into out.
    void (*decodeRow)(const unsigned char* in, unsigned char* out, int count);
};

// One layout each; the DXGI table (DxgiFormats.h) says which format numbers use which.
namespace plain {

extern const PlainLayout rgba8Unorm;
extern const PlainLayout bgra8Unorm;
extern const PlainLayout bgrx8Unorm;
extern const PlainLayout a8Unorm;
extern const PlainLayout r8Unorm; // red, green 0, blue 0
extern const PlainLayout rg8Unorm;
extern const PlainLayout rgba8Snorm;
extern const PlainLayout rg8Snorm;
extern const PlainLayout r8Snorm;
extern const PlainLayout b5g6r5Unorm;
extern const PlainLayout b5g5r5a1Unorm;
extern const PlainLayout b4g4r4a4Unorm;
extern const PlainLayout rgb10a2Unorm;
extern const PlainLayout r16Unorm;
extern const PlainLayout rg16Unorm;
extern const PlainLayout rgba16Unorm;
extern const PlainLayout r16Snorm;
extern const PlainLayout rg16Snorm;
extern const PlainLayout rgba16Snorm;
extern const PlainLayout r16Float;
extern const PlainLayout rg16Float;
extern const PlainLayout rgba16Float;
extern const PlainLayout r32Float;
extern const PlainLayout rg32Float;
extern const PlainLayout rgb32Float;
extern const PlainLayout rgba32Float;
extern const PlainLayout rg11b10Float;
extern const PlainLayout rgb9e5Float;

} // namespace plain

} // namespace pixels

} // namespace glintvale
