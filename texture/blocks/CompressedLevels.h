// Walks the levels of a CompressedTexture of any block family and decodes them into plain
// texels: for the image tool, and for uploads to drivers that cannot take the blocks.
#pragma once

#include "CompressedFormats.h"

namespace glintvale {

class CompressedTexture;
class Texture;

// Decodes one level of width x height texels into out, components bytes per texel (1: the
// first channel, 3: red, green and blue, 4: with alpha), rows in the order the blocks store
// them. blocks holds CompressedTexture::levelSize(format.glFormat, width, height) bytes.
void decodeCompressedLevel(const CompressedFormat& format, int width, int height, const unsigned char* blocks,
    unsigned char* out, int components);

// The top level as a plain texture of format's decodedComponents, with the same row order.
// Null when the format is unknown, the buffer lacks the top level or the allocation fails.
Texture* decodeTopLevel(const CompressedTexture& texture);

} // namespace glintvale
