// Why the last load failed, in one short phrase: set at the check that refuses a file,
// cleared when a load starts. Each thread keeps its own, so a thread reads the reason of its
// own last load whatever other threads decode meanwhile.
#pragma once

#include "Export.h"

namespace glintvale {

// The reason the last failed load gave; empty after a successful one.
GLINTVALE_API const char* lastLoadFailure();

} // namespace glintvale
