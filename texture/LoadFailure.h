// Why the last load failed, in one short phrase: set at the check that refuses a file,
// cleared when a load starts. Each thread keeps its own, so a thread reads the reason of its
// own last load whatever other threads decode meanwhile.
#pragma once

#include "Export.h"

#include <cstddef>

namespace glintvale {

// The reason the last failed load gave; empty after a successful one.
GLINTVALE_API const char* lastLoadFailure();

// Forgets the previous reason: every load starts with this.
void clearLoadFailure();

// Records the reason for the load in progress and returns null, so that a loader can
// `return refuseLoad(...)`.
std::nullptr_t refuseLoad(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace glintvale
