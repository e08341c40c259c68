// Plain 8-bit texels from one set of channels to another: the one conversion behind a
// picture's RGBA8 view, the channels a caller asks for, and what a texture keeps of a picture.
#pragma once

#include "common/InternalApi.h"
#include "Image.h"

#include <cstddef>

namespace glintvale {

namespace pixels {

// How texels map to a count of components.
enum class Keeping {
    // As image readers give them (stb_image's desired channels): grey is the luminance of
    // red, green and blue; 2 components are grey and alpha.
    requested,
    // As the library's textures have always kept a picture: one component is the picture's
    // single stored value (grey, or alpha where the picture has it), three drop alpha.
    texture,
};

// count texels of `from` channels to `components` bytes each (1 to 4). An alpha-only texel
// reads as black with its alpha, as OpenGL shows an alpha texture.
GLINTVALE_INTERNAL_API void convertTexels(const unsigned char* in, Channels from, unsigned char* out, int components,
    std::size_t count, Keeping keeping);

} // namespace pixels

} // namespace glintvale
