// OpenGL's numbers for the formats the library's tables name, so that decoding needs no
// OpenGL header; a texture's format holds them as OpenGL defines them.
#pragma once

namespace glintvale {

namespace glenum {

// The names run in alphabetical order, not by value, so a format's sRGB, signed or integer form
// can sit far from it. The values are the ones OpenGL itself defines.
constexpr int ALPHA = 0x1906;
constexpr int ALPHA_INTEGER = 0x8D97;
constexpr int BGR = 0x80E0;
constexpr int BGRA = 0x80E1;
constexpr int BGRA_INTEGER = 0x8D9B;
constexpr int BGR_INTEGER = 0x8D9A;
constexpr int BLUE_INTEGER = 0x8D96;
// BYTE, UNSIGNED_BYTE, SHORT, UNSIGNED_SHORT, FLOAT and HALF_FLOAT are component types, from
// 0x1400 to 0x140B, and not pixel formats.
constexpr int BYTE = 0x1400;
// The EAC formats run from 0x9270 to 0x9273 in this order: R11, signed R11, RG11, signed RG11.
constexpr int COMPRESSED_R11_EAC = 0x9270;
// The RGTC formats run from 0x8DBB to 0x8DBE in this order: RED, signed RED, RG, signed RG.
constexpr int COMPRESSED_RED_RGTC1 = 0x8DBB;
constexpr int COMPRESSED_RG11_EAC = 0x9272;
// Each ETC2 format is followed by its sRGB form at the next number: 0x9274/0x9275 for RGB8,
// 0x9276/0x9277 for punch-through alpha, and 0x9278/0x9279 with EAC alpha.
constexpr int COMPRESSED_RGB8_ETC2 = 0x9274;
constexpr int COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2 = 0x9276;
constexpr int COMPRESSED_RGBA8_ETC2_EAC = 0x9278;
// The 2D ASTC footprints take 0x93B0 (4x4) to 0x93BD (12x12), growing in width and then height.
// Each sRGB form sits 0x20 higher, so 6x6 goes from 0x93B4 to 0x93D4.
constexpr int COMPRESSED_RGBA_ASTC_10x10_KHR = 0x93BB;
constexpr int COMPRESSED_RGBA_ASTC_10x5_KHR = 0x93B8;
constexpr int COMPRESSED_RGBA_ASTC_10x6_KHR = 0x93B9;
constexpr int COMPRESSED_RGBA_ASTC_10x8_KHR = 0x93BA;
constexpr int COMPRESSED_RGBA_ASTC_12x10_KHR = 0x93BC;
constexpr int COMPRESSED_RGBA_ASTC_12x12_KHR = 0x93BD;
// The 3D footprints carry the OES suffix, and their sRGB forms are also 0x20 higher (0x93C0 to
// 0x93E0). CompressedFormats.h names 3D ASTC as undecodable.
constexpr int COMPRESSED_RGBA_ASTC_3x3x3_OES = 0x93C0;
constexpr int COMPRESSED_RGBA_ASTC_4x4_KHR = 0x93B0;
constexpr int COMPRESSED_RGBA_ASTC_5x4_KHR = 0x93B1;
constexpr int COMPRESSED_RGBA_ASTC_5x5_KHR = 0x93B2;
constexpr int COMPRESSED_RGBA_ASTC_6x5_KHR = 0x93B3;
constexpr int COMPRESSED_RGBA_ASTC_6x6_KHR = 0x93B4;
constexpr int COMPRESSED_RGBA_ASTC_6x6x6_OES = 0x93C9;
constexpr int COMPRESSED_RGBA_ASTC_8x5_KHR = 0x93B5;
constexpr int COMPRESSED_RGBA_ASTC_8x6_KHR = 0x93B6;
constexpr int COMPRESSED_RGBA_ASTC_8x8_KHR = 0x93B7;
// In BPTC, 0x8E8C is UNORM and 0x8E8D is its sRGB form. The signed and unsigned float forms follow
// at 0x8E8E and 0x8E8F.
constexpr int COMPRESSED_RGBA_BPTC_UNORM = 0x8E8C;
constexpr int COMPRESSED_RGBA_PVRTC_2BPPV1_IMG = 0x8C03;
constexpr int COMPRESSED_RGBA_PVRTC_2BPPV2_IMG = 0x9137;
constexpr int COMPRESSED_RGBA_PVRTC_4BPPV2_IMG = 0x9138;
// The S3TC formats run from 0x83F0 to 0x83F3 (DXT1 RGB, DXT1 RGBA, DXT3, DXT5). Their sRGB forms
// run from 0x8C4C to 0x8C4F in the same order, each 0x85C higher.
constexpr int COMPRESSED_RGBA_S3TC_DXT1_EXT = 0x83F1;
constexpr int COMPRESSED_RGBA_S3TC_DXT3_EXT = 0x83F2;
constexpr int COMPRESSED_RGBA_S3TC_DXT5_EXT = 0x83F3;
constexpr int COMPRESSED_RGB_BPTC_SIGNED_FLOAT = 0x8E8E;
constexpr int COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT = 0x8E8F;
constexpr int COMPRESSED_RGB_PVRTC_4BPPV1_IMG = 0x8C00;
constexpr int COMPRESSED_RGB_S3TC_DXT1_EXT = 0x83F0;
constexpr int COMPRESSED_RG_RGTC2 = 0x8DBD;
constexpr int COMPRESSED_SIGNED_R11_EAC = 0x9271;
constexpr int COMPRESSED_SIGNED_RED_RGTC1 = 0x8DBC;
constexpr int COMPRESSED_SIGNED_RG11_EAC = 0x9273;
constexpr int COMPRESSED_SIGNED_RG_RGTC2 = 0x8DBE;
constexpr int COMPRESSED_SRGB8_ALPHA8_ASTC_10x10_KHR = 0x93DB;
constexpr int COMPRESSED_SRGB8_ALPHA8_ASTC_10x5_KHR = 0x93D8;
constexpr int COMPRESSED_SRGB8_ALPHA8_ASTC_10x6_KHR = 0x93D9;
constexpr int COMPRESSED_SRGB8_ALPHA8_ASTC_10x8_KHR = 0x93DA;
constexpr int COMPRESSED_SRGB8_ALPHA8_ASTC_12x10_KHR = 0x93DC;
constexpr int COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR = 0x93DD;
constexpr int COMPRESSED_SRGB8_ALPHA8_ASTC_3x3x3_OES = 0x93E0;
constexpr int COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR = 0x93D0;
constexpr int COMPRESSED_SRGB8_ALPHA8_ASTC_5x4_KHR = 0x93D1;
constexpr int COMPRESSED_SRGB8_ALPHA8_ASTC_5x5_KHR = 0x93D2;
constexpr int COMPRESSED_SRGB8_ALPHA8_ASTC_6x5_KHR = 0x93D3;
constexpr int COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR = 0x93D4;
constexpr int COMPRESSED_SRGB8_ALPHA8_ASTC_6x6x6_OES = 0x93E9;
constexpr int COMPRESSED_SRGB8_ALPHA8_ASTC_8x5_KHR = 0x93D5;
constexpr int COMPRESSED_SRGB8_ALPHA8_ASTC_8x6_KHR = 0x93D6;
constexpr int COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR = 0x93D7;
constexpr int COMPRESSED_SRGB8_ALPHA8_ETC2_EAC = 0x9279;
constexpr int COMPRESSED_SRGB8_ETC2 = 0x9275;
constexpr int COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2 = 0x9277;
constexpr int COMPRESSED_SRGB_ALPHA_BPTC_UNORM = 0x8E8D;
constexpr int COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT = 0x8C4D;
constexpr int COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT = 0x8C4E;
constexpr int COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT = 0x8C4F;
constexpr int COMPRESSED_SRGB_S3TC_DXT1_EXT = 0x8C4C;
// ETC1 has no sRGB form, and the sentFormat comment sends it as ETC2 RGB8, 0x9274.
constexpr int ETC1_RGB8_OES = 0x8D64;
constexpr int FLOAT = 0x1406;
constexpr int GREEN_INTEGER = 0x8D95;
constexpr int HALF_FLOAT = 0x140B;
constexpr int LUMINANCE = 0x1909;
constexpr int LUMINANCE_ALPHA = 0x190A;
constexpr int RED = 0x1903;
// The _INTEGER formats, 0x8D94 to 0x8D9B, hold components read as unscaled integers rather than
// 0..1 values.
constexpr int RED_INTEGER = 0x8D94;
constexpr int RG = 0x8227;
constexpr int RGB = 0x1907;
constexpr int RGBA = 0x1908;
constexpr int RGBA_INTEGER = 0x8D99;
constexpr int RGB_INTEGER = 0x8D98;
constexpr int RG_INTEGER = 0x8228;
constexpr int SHORT = 0x1402;
constexpr int UNSIGNED_BYTE = 0x1401;
// A _REV packed type puts the first component in the lowest bits. In 2_10_10_10_REV, red takes
// bits 0 to 9 and alpha the top two.
constexpr int UNSIGNED_INT_10F_11F_11F_REV = 0x8C3B;
constexpr int UNSIGNED_INT_2_10_10_10_REV = 0x8368;
// This type packs three 9-bit mantissas with a shared 5-bit exponent in the top bits.
constexpr int UNSIGNED_INT_5_9_9_9_REV = 0x8C3E;
constexpr int UNSIGNED_SHORT = 0x1403;
constexpr int UNSIGNED_SHORT_1_5_5_5_REV = 0x8366;
constexpr int UNSIGNED_SHORT_4_4_4_4 = 0x8033;
constexpr int UNSIGNED_SHORT_4_4_4_4_REV = 0x8365;
constexpr int UNSIGNED_SHORT_5_5_5_1 = 0x8034;
// Without _REV the first component takes the highest bits, so red sits in bits 11 to 15 here.
constexpr int UNSIGNED_SHORT_5_6_5 = 0x8363;
constexpr int UNSIGNED_SHORT_5_6_5_REV = 0x8364;

} // namespace glenum

} // namespace glintvale
