// ASTC LDR levels decoded by the reference codec's own decoder (libastcenc), which works on
// whole images rather than single blocks.
#pragma once

namespace glintvale {

// Decodes a level of width x height texels from blocks of blockWidth x blockHeight (a 2D
// size from 4x4 to 12x12) into width x height RGBA texels, rows in the order the blocks store
// them, with the LDR profile: sRGB blocks read as their stored values. Null when every block
// decoded; otherwise why not. Blocks with HDR end points and reserved encodings show the LDR
// error colour, opaque magenta, and so does the whole level when the decoder cannot start.
const char* decodeAstcLevel(int blockWidth, int blockHeight, int width, int height, const unsigned char* blocks,
    unsigned char* rgba);

} // namespace glintvale
