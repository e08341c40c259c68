/*
 * Picks the OpenGL texture target for a picture's shape from its depth, layer and face counts, and
 * checks the GLEW flags of the bound context for every target beyond plain 2D. A shape no target
 * holds, or a target the context lacks, sets the reason through refuseLoad and yields 0, so
 * callers must test for 0. targetName gives the words those reasons use, and chainLevels counts a
 * full mip chain, counting depth for volumes.
 */
#include "TextureTarget.h"

#include "common/LoadRefusal.h"
#include "pixels/MipChain.h"

#include <algorithm>
#include <string>

namespace glintvale {

namespace {

// Always returns 0, so each ternary below yields a GLenum either way; the message reads, for
// example, "4 layers need a 2D array texture, which the OpenGL context lacks (OpenGL 3.0 or
// GL_EXT_texture_array)".
GLenum lacking(const char* needs, const char* target, const char* brought)
{
    refuseLoad("%s a %s, which the OpenGL context lacks (%s)", needs, target, brought);
    return 0;
}

} // namespace

GLenum textureTargetFor(const Image::Shape& shape)
{
    const bool cube = shape.faces == 6;
    // Volumes that also have layers or six faces are refused before any capability check. For
    // example, depth 4 with 6 faces reports "6 of 4 slices".
    if (shape.depth > 1 && (shape.layers > 1 || cube)) {
        refuseLoad("no OpenGL texture holds layers of volumes (%d of %d slices)", shape.layers * shape.faces, shape.depth);
        return 0;
    }
    // The count is slices for a volume and layers otherwise. Each temporary built from it lives
    // until the end of its full expression, so its c_str stays valid through the lacking call.
    const std::string count = std::to_string(shape.depth > 1 ? shape.depth : shape.layers);
    if (shape.depth > 1) {
        return GLEW_VERSION_1_2 || GLEW_EXT_texture3D ? GL_TEXTURE_3D
                                                      : lacking((count + " slices need").c_str(), "3D texture", "OpenGL 1.2");
    }
    // Must come before the plain layers test, because a cube map array also has more than one
    // layer.
    if (shape.layers > 1 && cube) {
        return GLEW_VERSION_4_0 || GLEW_ARB_texture_cube_map_array
            ? GL_TEXTURE_CUBE_MAP_ARRAY
            : lacking((count + " cube maps need").c_str(), "cube map array", "GL_ARB_texture_cube_map_array");
    }
    if (shape.layers > 1) {
        return GLEW_VERSION_3_0 || GLEW_EXT_texture_array
            ? GL_TEXTURE_2D_ARRAY
            : lacking((count + " layers need").c_str(), "2D array texture", "OpenGL 3.0 or GL_EXT_texture_array");
    }
    if (cube) {
        return GLEW_VERSION_1_3 || GLEW_ARB_texture_cube_map ? GL_TEXTURE_CUBE_MAP
                                                              : lacking("six faces need", "cube map", "OpenGL 1.3");
    }
    return GL_TEXTURE_2D;
}

int chainLevels(GLenum target, const Image::Shape& shape)
{
    // For a 3D target, the larger of width and depth stands in for width, so depth counts toward
    // the chain: a 16x16x64 volume is counted as 64x16.
    const int side = target == GL_TEXTURE_3D ? std::max(shape.width, shape.depth) : shape.width;
    return fullChainLevels(side, shape.height);
}

const char* targetName(GLenum target)
{
    // The default case covers GL_TEXTURE_2D and any other value.
    switch (target) {
    case GL_TEXTURE_CUBE_MAP: return "cube map";
    case GL_TEXTURE_2D_ARRAY: return "2D array texture";
    case GL_TEXTURE_CUBE_MAP_ARRAY: return "cube map array";
    case GL_TEXTURE_3D: return "3D texture";
    default: return "2D texture";
    }
}

} // namespace glintvale
