// A bitmap's palette as 256 source pixels; indices past the file's entries show opaque black.
#pragma once

#include "pixels/Palette.h"

namespace glintvale {

class FieldReader;
struct BmpHeader;

bool readBmpPalette(FieldReader& reader, const BmpHeader& header, Palette& palette);

} // namespace glintvale
