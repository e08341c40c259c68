// Opening a file by name for a reader: from disk where it exists, else from the file sources.
#pragma once

#include "FileData.h"

#include <memory>
#include <string>

namespace glintvale {

// Null, with the reason set, when no file of that name exists and no source has one.
std::unique_ptr<FileData> openFile(const std::string& fileName, FileData::Reading reading);

} // namespace glintvale
