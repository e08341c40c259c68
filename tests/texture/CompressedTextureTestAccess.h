// The test's way into a CompressedTexture's upload: pretend the context takes no compressed
// format, so the CPU decoding path runs on any driver.
#pragma once

#include "CompressedTexture.h"

namespace glintvale {

struct CompressedTextureTestAccess {
    static void refuseEveryFormat(CompressedTexture& texture)
    {
        texture.contextTakes = [](int) { return false; };
    }
};

} // namespace glintvale
