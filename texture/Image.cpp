#include "Image.h"

#include "blocks/LevelBands.h"

namespace glintvale {

void setDecodeThreads(int count)
{
    setBandThreads(count);
}

} // namespace glintvale
