// Plain layouts KTX files use and DDS files cannot express: 24-bit RGB and BGR, luminance,
// and the 16-bit packings whose first component sits in the high bits.
#pragma once

#include "pixels/PlainLayouts.h"

namespace glintvale {

namespace ktx {

extern const pixels::PlainLayout rgb8;
extern const pixels::PlainLayout bgr8;
extern const pixels::PlainLayout luminance8;
extern const pixels::PlainLayout luminanceAlpha8;
// Red in the low five bits, blue in the high five.
extern const pixels::PlainLayout bgr565;
// Red in the high bits, alpha in the low ones.
extern const pixels::PlainLayout rgba4444;
extern const pixels::PlainLayout rgba5551;

} // namespace ktx

} // namespace glintvale
