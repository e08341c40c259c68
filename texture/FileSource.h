// An alternative provider of files, asked when a name does not exist on disk.
#pragma once

#include "Export.h"
#include <string>
#include <vector>

namespace glintvale {

class FileData;

class GLINTVALE_API FileSource {
public:
    virtual ~FileSource() = default;
    virtual FileData* open(const std::string& name) = 0;
};

// Consulted in order by openFileData; empty unless the application adds sources.
GLINTVALE_API extern std::vector<FileSource*> fileSources;

} // namespace glintvale
