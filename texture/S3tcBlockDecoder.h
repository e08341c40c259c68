// Decodes S3TC blocks (DXT1, DXT3, DXT5) into plain texels, as OpenGL's S3TC formats define
// them; used where the blocks cannot simply be handed to a driver.
#pragma once

class CompressedTexture;
class Texture;

// Writes width x height texels of components bytes (4: red, green, blue, alpha; 3: the same
// without alpha) to out, rows in the order the blocks store them. blocks holds one level of
// CompressedTexture::levelSize(format, width, height) bytes; format is one of the four S3TC
// formats.
void decodeS3tcLevel(int format, int width, int height, const unsigned char* blocks, unsigned char* out,
    int components);

// The top level as a plain texture with the same row order: 3 components for DXT1 without
// alpha, 4 otherwise. Null when the buffer lacks the top level or the allocation fails.
Texture* decodeTopLevel(const CompressedTexture& texture);
