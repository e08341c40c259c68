// Decodes S3TC blocks (DXT1, DXT3, DXT5) into plain texels, as OpenGL's S3TC formats define
// them; used where the blocks cannot simply be handed to a driver.
#pragma once

namespace glintvale {

// One block of any of the four S3TC formats to 16 texels of red, green, blue and alpha
// (64 bytes), rows in the order the block stores them.
void decodeS3tcBlock(int format, const unsigned char* block, unsigned char* rgba);

} // namespace glintvale
