#include "CreateTexture.h"

#include "FileData.h"
#include "LoaderRegistry.h"
#include "Texture.h"
#include "basis/BasisFile.h"
#include "common/LoadRefusal.h"
#include "dds/DdsCube.h"
#include "ktx/KtxFiles.h"
#include "ktx/KtxTextures.h"

#include <strings.h>

#include <cstring>
#include <memory>

namespace glintvale {

namespace {

CubeTexture* loadKtxCube(const FileData& file, bool (*read)(const FileData&, int, ktx::Image&))
{
    ktx::Image image;
    return read(file, CubeTexture::faceCount, image) ? ktx::cubeTexture(image) : nullptr;
}

} // namespace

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
    clearLoadFailure();
    if (fileName == nullptr) {
        return refuseLoad("no file name");
    }
    const char* dot = std::strrchr(fileName, '.');
    if (dot == nullptr || std::strchr(dot, '/') != nullptr) {
        return refuseLoad("the file name has no extension");
    }
    const std::unique_ptr<FileData> file(openFileData(fileName));
    if (!file || file->length <= 0) {
        return refuseLoad(file ? "the file is empty" : "cannot open the file");
    }
    std::unique_ptr<CubeTexture> cube;
    if (strcasecmp(dot, ".dds") == 0) {
        cube.reset(dds::loadCube(*file));
    } else if (strcasecmp(dot, ".ktx") == 0) {
        cube.reset(loadKtxCube(*file, ktx::readKtx1));
    } else if (strcasecmp(dot, ".ktx2") == 0) {
        cube.reset(loadKtxCube(*file, ktx::readKtx2));
    } else if (strcasecmp(dot, ".basis") == 0) {
        cube.reset(loadKtxCube(*file, basis::readBasis));
    } else {
        return refuseLoad("no cube-map reader for the extension \"%s\"", dot + 1);
    }
    // Faces decoded from a file that changed under its mapping may be part zeros.
    if (file->changedWhileRead()) {
        return refuseLoad("the file changed while it was read");
    }
    return cube.release();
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
