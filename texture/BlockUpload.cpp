/*
 * Decides, for each compressed format, how its blocks reach the bound GL context and then uploads
 * them. Blocks can go unchanged, be transcoded from UASTC to ASTC 4x4 or BC7 blocks, or be decoded
 * on the CPU to RGBA texels. The constructor makes that choice once from a FormatSupport callback
 * and records it in decode and sendAs. prepare turns stored bytes into the bytes to send, using
 * the caller's scratch buffer when they change. sendLevel picks the plain or compressed GL call in
 * 2D or 3D form, and sendLevels walks a mip chain by halving sizes.
 */
#include "BlockUpload.h"

#include "CompressedTexture.h"
#include "blocks/BlockLevels.h"
#include "blocks/UastcBlocks.h"

namespace glintvale {

namespace {

bool available(CompressedTexture::Extension extension, bool inContext)
{
    // A family counts only when the context has its extension and CompressedTexture's unavailable
    // mask does not also hide it.
    return inContext && (CompressedTexture::unavailableExtensions() & extension) == 0;
}

// What UASTC blocks are sent as: the first format of ASTC 4x4 and BC7 the context takes, or 0
// to send decoded texels.
int uastcTarget(BlockUpload::FormatSupport contextTakes)
{
    // ASTC is tried first, so a context that takes both gets ASTC 4x4 blocks.
    if (contextTakes(GL_COMPRESSED_RGBA_ASTC_4x4_KHR)) {
        return GL_COMPRESSED_RGBA_ASTC_4x4_KHR;
    }
    return contextTakes(GL_COMPRESSED_RGBA_BPTC_UNORM) ? GL_COMPRESSED_RGBA_BPTC_UNORM : 0;
}

// Signed RGTC and EAC texels span -1..1, and the fixed-function pipeline clamps the negative
// half to black; decoded, they show the whole range as peers do, on every driver alike.
bool sendsBlocks(const CompressedFormat& format, BlockUpload::FormatSupport contextTakes)
{
    const BlockFamily family = format.blocks.family;
    const bool signedChannels = format.blocks.isSigned
        && (family == BlockFamily::bc4 || family == BlockFamily::bc5 || family == BlockFamily::eacR11
            || family == BlockFamily::eacRg11);
    // Unsigned BC4, BC5 and EAC blocks still go unchanged where the context takes them; only the
    // signed forms are always decoded.
    return !signedChannels && contextTakes(format.glFormat);
}

// The decoded texels as the driver shows blocks of the format: RGTC and EAC have no green or
// blue of their own beyond their channels, so red-only BC4 and R11 keep red alone instead of
// the grey peers show.
void matchDriverChannels(const CompressedFormat& format, unsigned char* rgba, std::size_t texels)
{
    if (format.blocks.family != BlockFamily::bc4 && format.blocks.family != BlockFamily::eacR11) {
        return;
    }
    // Each decoded texel is 4 bytes, so rgba steps by 4; red and alpha keep their decoded values.
    for (std::size_t i = 0; i < texels; ++i, rgba += 4) {
        rgba[1] = 0;
        rgba[2] = 0;
    }
}

bool isLayeredTarget(GLenum target)
{
    return target == GL_TEXTURE_3D || target == GL_TEXTURE_2D_ARRAY || target == GL_TEXTURE_CUBE_MAP_ARRAY;
}

} // namespace

bool contextTakesBlocks(int glFormat)
{
    const CompressedFormat* format = findCompressedFormat(glFormat);
    if (format == nullptr) {
        return false;
    }
    switch (format->blocks.family) {
    case BlockFamily::bc1:
    case BlockFamily::bc2:
    case BlockFamily::bc3: return available(CompressedTexture::s3tc, GLEW_EXT_texture_compression_s3tc);
    case BlockFamily::bc4:
    case BlockFamily::bc5:
        return available(
            CompressedTexture::rgtc, GLEW_ARB_texture_compression_rgtc || GLEW_EXT_texture_compression_rgtc);
    case BlockFamily::bc6h:
    case BlockFamily::bc7: return available(CompressedTexture::bptc, GLEW_ARB_texture_compression_bptc);
    case BlockFamily::etc1:
    case BlockFamily::etc2:
    case BlockFamily::etc2Eac:
    case BlockFamily::eacR11:
    case BlockFamily::eacRg11: return available(CompressedTexture::etc2, GLEW_ARB_ES3_compatibility);
    case BlockFamily::astc: return available(CompressedTexture::astcLdr, GLEW_KHR_texture_compression_astc_ldr);
    // UASTC has no GL format of its own; BlockUpload transcodes or decodes it instead.
    case BlockFamily::uastc: return false;
    }
    return false;
}

bool contextTakesVolumeBlocks(int glFormat)
{
    const CompressedFormat* format = findCompressedFormat(glFormat);
    // Asking contextTakesBlocks first means a hidden or missing 2D extension also refuses 3D.
    if (format == nullptr || !contextTakesBlocks(glFormat)) {
        return false;
    }
    switch (format->blocks.family) {
    case BlockFamily::bc6h:
    case BlockFamily::bc7: return true;
    case BlockFamily::astc:
        return GLEW_KHR_texture_compression_astc_hdr || GLEW_KHR_texture_compression_astc_sliced_3d;
    default: return false;
    }
}

BlockUpload::BlockUpload(int glFormat, FormatSupport contextTakes)
    : known(findCompressedFormat(glFormat))
    , storedAs(glFormat)
    , uastc(known != nullptr && known->blocks.family == BlockFamily::uastc)
{
    const int uastcAs = uastc ? uastcTarget(contextTakes) : 0;
    // UASTC is decoded only when neither ASTC 4x4 nor BC7 is taken, and other known formats when
    // sendsBlocks refuses them. A format the table does not know is never decoded and is sent
    // under its own number.
    decode = known != nullptr && (uastc ? uastcAs == 0 : !sendsBlocks(*known, contextTakes));
    sendAs = uastc ? uastcAs : known != nullptr ? known->sentFormat : glFormat;
}

GLint BlockUpload::decodedInternalFormat() const
{
    return known != nullptr && known->decodedComponents == 4 ? GL_RGBA : GL_RGB;
}

std::size_t BlockUpload::storedBytes(int width, int height) const
{
    return CompressedTexture::levelSize(storedAs, width, height);
}

std::size_t BlockUpload::sentBytes(int width, int height) const
{
    // Decoded texels are always 4 bytes each, whatever decodedInternalFormat keeps: an 8x4 image
    // sends 128 bytes.
    return decode ? static_cast<std::size_t>(width) * height * 4 : storedBytes(width, height);
}

const unsigned char* BlockUpload::prepare(
    int width, int height, int count, const unsigned char* blocks, std::vector<unsigned char>& scratch) const
{
    const std::size_t stored = storedBytes(width, height);
    // Blocks that need no change are sent straight from the caller's buffer, and scratch is left
    // untouched.
    if (!decode && !uastc) {
        return blocks;
    }
    scratch.resize(sentBytes(width, height) * static_cast<std::size_t>(count));
    if (!decode) {
        // UASTC, ASTC 4x4 and BC7 all use 16-byte blocks, so one block count covers input and
        // output, and sentBytes equals storedBytes here.
        const std::size_t blockCount = stored * count / 16;
        if (sendAs == GL_COMPRESSED_RGBA_ASTC_4x4_KHR) {
            uastcLevelToAstc(blocks, blockCount, scratch.data());
        } else {
            uastcLevelToBc7(blocks, blockCount, scratch.data());
        }
        return scratch.data();
    }
    const std::size_t texels = static_cast<std::size_t>(width) * height;
    for (int image = 0; image < count; ++image) {
        unsigned char* rgba = scratch.data() + texels * 4 * image;
        // A level the decoder reports on still has every texel: HDR ASTC blocks show the
        // LDR error colour, as on drivers with LDR ASTC alone.
        decodeBlockLevel(known->blocks, width, height, blocks + stored * image, rgba, 4);
        matchDriverChannels(*known, rgba, texels);
    }
    return scratch.data();
}

void BlockUpload::sendLevel(GLenum target, int level, int width, int height, int count, const unsigned char* blocks,
    std::vector<unsigned char>& scratch) const
{
    const unsigned char* sent = prepare(width, height, count, blocks, scratch);
    // The byte size is used only by the compressed calls.
    const GLsizei size = static_cast<GLsizei>(sentBytes(width, height) * static_cast<std::size_t>(count));
    // Layered targets take count as their depth, so all layers or slices go in one call.
    if (isLayeredTarget(target)) {
        if (decode) {
            glTexImage3D(target, level, decodedInternalFormat(), width, height, count, 0, GL_RGBA, GL_UNSIGNED_BYTE, sent);
        } else {
            glCompressedTexImage3D(target, level, sentFormat(), width, height, count, 0, size, sent);
        }
    } else if (decode) {
        glTexImage2D(target, level, decodedInternalFormat(), width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, sent);
    } else {
        glCompressedTexImage2D(target, level, sentFormat(), width, height, 0, size, sent);
    }
}

int BlockUpload::sendLevels(
    GLenum target, int width, int height, const unsigned char* blocks, std::size_t size, int levels) const
{
    if (decode) {
        // Saves the client pixel-store state so the alignment of 4 that decoded rows need can be
        // set and the caller's setting restored afterwards.
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    std::vector<unsigned char> scratch;
    std::size_t offset = 0;
    int sent = 0;
    while (sent < levels) {
        const std::size_t levelSize = storedBytes(width, height);
        // A level that the bytes do not hold whole ends the chain, and the returned count tells
        // the caller how many levels were sent.
        if (offset + levelSize > size) {
            break;
        }
        sendLevel(target, sent, width, height, 1, blocks + offset, scratch);
        ++sent;
        offset += levelSize;
        // Stops after the 1x1 level even when levels asks for more.
        if (width == 1 && height == 1) {
            break;
        }
        // Each dimension halves and stays at least 1: 8x2 goes to 4x1, then 2x1, then 1x1.
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }
    if (decode) {
        glPopClientAttrib();
    }
    return sent;
}

} // namespace glintvale
