// Writes a decoded picture to a stdio stream as an 8-bit PNG, top row first whichever row the
// texture holds it in: 1 component as grey, 3 as RGB, 4 as RGBA.
#pragma once

#include <cstdio>
#include <string>

namespace glintvale {
class Texture;
}

// Empty when the whole PNG went to the stream; otherwise why not, a failed write with the
// system's reason ("No space left on device").
std::string writePngToStream(const glintvale::Texture& texture, std::FILE* stream);
