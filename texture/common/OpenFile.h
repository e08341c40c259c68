// Opening a file by name for a reader: from disk where it exists, else from the file sources.
#pragma once

#include "common/InternalApi.h"
#include "FileData.h"

#include <memory>
#include <string>

namespace glintvale {

// Null, with the reason set, when no file of that name exists and no source has one.
GLINTVALE_INTERNAL_API std::unique_ptr<FileData> openFile(const std::string& fileName, FileData::Reading reading);

} // namespace glintvale
