/*
 * Loads image files and turns them into OpenGL textures. createTexture2D uploads a loaded Texture
 * into a 2D name that it generates and binds itself. The cube and general paths load an Image,
 * check its shape, pick a target for it and hand it to ImageTexture, which creates the name. Each
 * entry point reports failure by returning 0 or null, with the reason left for lastLoadFailure().
 */
#include "CreateTexture.h"

#include "ImageFormats.h"
#include "ImageTexture.h"
#include "LoaderRegistry.h"
#include "Texture.h"
#include "TextureFromImage.h"
#include "TextureTarget.h"
#include "common/LoadRefusal.h"

#include <memory>

namespace glintvale {

GLuint createTexture2D(const char* fileName)
{
    GLuint textureName = 0;
    glGenTextures(1, &textureName);
    glBindTexture(GL_TEXTURE_2D, textureName);

    // Decoded rows are tightly packed, whatever their byte count.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

    // The name is generated and bound first because upload sends its levels to whatever texture is
    // bound to GL_TEXTURE_2D.
    Texture* texture = loadTexture(fileName);
    if (texture == nullptr) {
        // A name kept for a file that never loads would be a texture object nobody can use.
        glDeleteTextures(1, &textureName);
        return 0;
    }
    texture->upload(GL_TEXTURE_2D, true);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    delete texture;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return textureName;
}

CubeTexture* loadCubeTexture(const char* fileName)
{
    return cubeFromImage(loadImagePart(fileName, ImagePart::firstCube)).release();
}

GLuint createTextureCube(const char* fileName)
{
    const std::unique_ptr<Image> image = loadImagePart(fileName, ImagePart::firstCube);
    // The && keeps createTexture from running on a null image or on one that refuseUnlessCube has
    // rejected.
    return image && refuseUnlessCube(*image) ? createTexture(*image) : 0;
}

GLuint createTexture(const char* fileName, GLenum* target)
{
    if (target != nullptr) {
        *target = 0;
    }
    const std::unique_ptr<Image> image = loadImage(fileName);
    return image ? createTexture(*image, target) : 0;
}

GLuint createTexture(const Image& image, GLenum* target)
{
    // Cleared here too, so a reason left over from an earlier call is not reported for a picture
    // passed in directly.
    clearLoadFailure();
    if (target != nullptr) {
        *target = 0;
    }
    if (image.data() == nullptr) {
        refuseLoad("the image holds no texels");
        return 0;
    }
    // A shape with no target yields 0, and *target stays 0.
    const GLenum kind = textureTargetFor(image.shape());
    if (kind == 0) {
        return 0;
    }
    const GLuint name = ImageTexture(image, kind).create();
    if (name == 0) {
        return 0;
    }
    // *target is written only once a name exists, so a caller sees 0 there on every failure.
    if (target != nullptr) {
        *target = kind;
    }
    return name;
}

} // namespace glintvale
