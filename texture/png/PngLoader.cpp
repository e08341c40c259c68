#include "png/PngLoader.h"

#include "FileData.h"
#include "common/LoadRefusal.h"
#include "png/PngDecode.h"

namespace glintvale {

Texture* PngLoader::load(FileData* file)
{
    clearLoadFailure();
    return decodePng(*file);
}

} // namespace glintvale
