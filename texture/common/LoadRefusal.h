// How the library's own code sets the reason lastLoadFailure() gives.
#pragma once

#include "common/InternalApi.h"
#include "LoadFailure.h"

#include <cstddef>

namespace glintvale {

// Forgets the previous reason: every load starts with this.
GLINTVALE_INTERNAL_API void clearLoadFailure();

// Records the reason for the load in progress and returns null, so that a loader can
// `return refuseLoad(...)`.
GLINTVALE_INTERNAL_API std::nullptr_t refuseLoad(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace glintvale
