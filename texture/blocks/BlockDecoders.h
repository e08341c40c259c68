// Decoders for single 4x4 blocks of the S3TC (BC1 to BC3), RGTC (BC4, BC5), BPTC (BC6H, BC7),
// ETC2 and EAC families, as the OpenGL compression extensions define them. Pure functions: no state,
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

// ETC1 blocks are ETC2 RGB8 blocks, as drivers decode them. Punch-through alpha: texels of
// the transparent code are 0, 0, 0, 0. EAC R11 and RG11 round their 11-bit values to the
// nearest byte; signed ones are laid onto 0..255 as signed BC4/BC5 are.
void decodeEtc2RgbBlock(const unsigned char* block, bool punchThrough, unsigned char* rgba); // a=255 unless punch-through
void decodeEtc2RgbaBlock(const unsigned char* block, unsigned char* rgba); // EAC alpha, then ETC2 RGB
void decodeEacR11Block(const unsigned char* block, bool isSigned, unsigned char* rgba); // grey r=g=b, a=255
void decodeEacRg11Block(const unsigned char* block, bool isSigned, unsigned char* rgba); // r, g, b=0, a=255

// One 8-byte channel block (BC4, either half of BC5, the DXT5 alpha block: all three share
// the layout) into byte `channel` of 16 RGBA texels, leaving the other bytes as they are.
void decodeRgtcChannel(const unsigned char* block, bool isSigned, unsigned char* rgba, int channel);

// One 8-byte EAC block: 11-bit values into byte `channel` (R11, either half of RG11), or
// 8-bit alpha into byte 3 (ETC2 RGBA8), leaving the other bytes as they are.
void decodeEacChannel(const unsigned char* block, bool isSigned, unsigned char* rgba, int channel);
void decodeEacAlpha(const unsigned char* block, unsigned char* rgba);

} // namespace glintvale
