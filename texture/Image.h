// Decoded pictures and how the library decodes them.
#pragma once

#include "Export.h"

namespace glintvale {

// How many threads the library may use to decode one large level, the caller's included:
// 1 decodes on the caller's thread alone; 0, the default, uses as many as the machine has
// cores. Small levels always decode on the caller's thread. Results are the same whatever the
// count; it may be changed at any time, from any thread, and applies to decodes that start after.
GLINTVALE_API void setDecodeThreads(int count);

} // namespace glintvale
