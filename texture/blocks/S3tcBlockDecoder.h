// Decodes S3TC blocks (DXT1, DXT3, DXT5) into plain texels, as OpenGL's S3TC formats define
// them; used where the blocks cannot simply be handed to a driver.
#pragma once

// One block of any of the four S3TC formats to 16 texels of red, green, blue and alpha
// (64 bytes), rows in the order the block stores them.
void decodeS3tcBlock(int format, const unsigned char* block, unsigned char* rgba);

// Writes width x height texels of components bytes (4: red, green, blue, alpha; 3: the same
// without alpha) to out, rows in the order the blocks store them. blocks holds one level of
// CompressedTexture::levelSize(format, width, height) bytes; format is one of the four S3TC
// formats.
void decodeS3tcLevel(int format, int width, int height, const unsigned char* blocks, unsigned char* out,
    int components);
