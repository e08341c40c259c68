// An alternative provider of files, asked when a name does not exist on disk.
#pragma once

#include <string>
#include <vector>

namespace glintvale {

class FileData;

class FileSource {
public:
    virtual ~FileSource() = default;
    virtual FileData* open(const std::string& name) = 0;
};

// Consulted in order by openFileData; empty unless the application adds sources.
extern std::vector<FileSource*> fileSources;

} // namespace glintvale
