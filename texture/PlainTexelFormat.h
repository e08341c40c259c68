// What plain 8-bit texels of each set of channels are sent to OpenGL as, serving as both the
// internal format and the format of the data: grey as luminance, so that it shows as grey, and
// alpha as alpha, which shows as black with its alpha.
#pragma once

#include "Image.h"

#include <GL/glew.h>

namespace glintvale {

inline GLenum plainTexelFormat(Channels channels)
{
    switch (channels) {
    case Channels::grey: return GL_LUMINANCE;
    case Channels::alpha: return GL_ALPHA;
    case Channels::greyAlpha: return GL_LUMINANCE_ALPHA;
    case Channels::rgb: return GL_RGB;
    case Channels::rgba: break;
    }
    return GL_RGBA;
}

} // namespace glintvale
