#include "FileSource.h"

namespace glintvale {

std::vector<FileSource*> fileSources;

} // namespace glintvale
