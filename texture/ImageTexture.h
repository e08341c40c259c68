// A picture sent to the texture object bound to the target that holds its shape: every stored
// level, blocks as BlockUpload decides and plain texels by their channels, each image's rows as
// stored (a cube face's top row first, as OpenGL takes faces), with the sampling state of its kind.
#pragma once

#include "BlockUpload.h"
#include "Image.h"

#include <GL/glew.h>

#include <optional>
#include <string>
#include <vector>

namespace glintvale {

class ImageTexture {
public:
    // target: as textureTargetFor gives it for the picture's shape.
    ImageTexture(const Image& image, GLenum target);

    // A new texture object, left bound, with the levels sent (a plain picture of one level
    // gets a built chain, or keeps level 0 alone where the context builds none) and the
    // sampling state set, rows read tight whatever the caller's unpack state. 0, with the
    // reason set, when OpenGL refuses a level or memory runs out; the name made is then
    // deleted again. OpenGL errors pending before are cleared.
    GLuint create();

private:
    bool upload();
    bool sendLevels();
    bool sendLevel(int level);
    // `count` images of the level lying one after another: one 2D image or cube face, or the
    // layers (and faces) of an array, or a volume's slices.
    void sendImages(GLenum imageTarget, int level, int count, const unsigned char* images);
    // The images with each one's rows turned over, where plain faces are stored bottom row first.
    const unsigned char* facesTopFirst(int level, int count, const unsigned char* images);
    bool buildChain();
    void setSampling() const;
    // Whether OpenGL took what was sent since the last check; sets the reason when not.
    bool accepted(const std::string& what) const;

    const Image& image;
    const Image::Shape& shape;
    const GLenum target;
    const bool layered; // sent as one 3D image per level
    std::optional<BlockUpload> blocks; // none for plain texels
    const bool builtChain;
    std::vector<unsigned char> gathered; // a level's layers, which the picture keeps apart
    std::vector<unsigned char> turned;
    std::vector<unsigned char> scratch; // transcoded blocks or decoded texels
};

} // namespace glintvale
