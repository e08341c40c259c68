// The process-wide cap on the bytes one load may decode into (setDecodeBudget in
// LoaderRegistry.h): the loaders ask before they allocate or decode anything large.
#pragma once

#include "common/InternalApi.h"
#include <cstdint>

namespace glintvale {

// True when a result of `bytes` fits the budget; false, with the load's reason naming both,
// when it does not.
GLINTVALE_INTERNAL_API bool checkDecodeBudget(std::uint64_t bytes);

// What a load inflates (every level of a supercompressed file, the faces, layers and levels it
// only checks and drops among them) is bounded too, at 8 times the budget: room for a full
// chain of 32-bit float levels (16 bytes a texel, a third more for the chain) behind an RGBA
// result of the budget's size. True when `bytes` fits; false, with the reason set, when not.
bool checkInflationBudget(std::uint64_t bytes);

} // namespace glintvale
