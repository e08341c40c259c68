#include "CreateTexture.h"

#include "ImageFormats.h"
#include "LoaderRegistry.h"
#include "Texture.h"
#include "TextureFromImage.h"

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
    GLuint textureName = 0;
    glGenTextures(1, &textureName);
    glBindTexture(GL_TEXTURE_CUBE_MAP, textureName);

    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    // Repeating would blend a face's edge with its opposite edge instead of the next face.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);

    const std::unique_ptr<CubeTexture> cube(loadCubeTexture(fileName));
    if (!cube) {
        glDeleteTextures(1, &textureName);
        return 0;
    }
    cube->upload();
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return textureName;
}

} // namespace glintvale
