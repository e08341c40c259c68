// A decoder for one image format, registered by file extension.
#pragma once

#include "Export.h"
namespace glintvale {

class FileData;
class Texture;

class GLINTVALE_API TextureLoader {
public:
    virtual ~TextureLoader() = default;

    // Decodes the whole file (position 0). Returns a new texture owned by the caller, or
    // null when the file cannot be decoded. Keeps no state and no pointer into the file.
    virtual Texture* load(FileData* file) = 0;
};

} // namespace glintvale
