// How the library's own code sets the reason lastLoadFailure() gives.
#pragma once

#include "LoadFailure.h"

#include <cstddef>

namespace glintvale {

// Forgets the previous reason: every load starts with this.
void clearLoadFailure();

// Records the reason for the load in progress and returns null, so that a loader can
// `return refuseLoad(...)`.
std::nullptr_t refuseLoad(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace glintvale
