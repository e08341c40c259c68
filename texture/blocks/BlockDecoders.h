// Decoders for single 4x4 blocks of the S3TC (BC1 to BC3), RGTC (BC4, BC5) and BPTC (BC6H,
// BC7) families, as the OpenGL compression extensions define them. Pure functions: no state,
// safe on any thread, and every byte pattern decodes to something.
#pragma once

namespace glintvale {

// One 4x4 block to 16 RGBA texels (64 bytes), rows in the order the block stores them. Each
// takes the block, then what tells the family's variants apart, then the texels.
// BC1 without alpha shows its transparent code as opaque black. S3TC colours and unsigned
// BC4/BC5 truncate interpolated values; signed BC4/BC5 map -1..1 linearly onto 0..255 (-1 is
// 0, 0 is 128, 1 is 255), rounded once. BC6H rounds its clamped value to the nearest step,
// ties to even. Reserved modes: BC6H opaque black, BC7 transparent black.
void decodeBc1Block(const unsigned char* block, bool hasAlpha, unsigned char* rgba);
void decodeBc2Block(const unsigned char* block, unsigned char* rgba); // explicit 4-bit alpha
void decodeBc3Block(const unsigned char* block, unsigned char* rgba); // interpolated alpha
void decodeBc4Block(const unsigned char* block, bool isSigned, unsigned char* rgba); // grey r=g=b, a=255
void decodeBc5Block(const unsigned char* block, bool isSigned, unsigned char* rgba); // r, g, b=0 (signed 128), a=255
void decodeBc6hBlock(const unsigned char* block, bool isSigned, unsigned char* rgba); // [0,1] clamped, a=255
void decodeBc7Block(const unsigned char* block, unsigned char* rgba);

// One 8-byte channel block (BC4, either half of BC5, the DXT5 alpha block: all three share
// the layout) into byte `channel` of 16 RGBA texels, leaving the other bytes as they are.
void decodeRgtcChannel(const unsigned char* block, bool isSigned, unsigned char* rgba, int channel);

} // namespace glintvale
