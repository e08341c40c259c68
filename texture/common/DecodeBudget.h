// The process-wide cap on the bytes one load may decode into (setDecodeBudget in
// LoaderRegistry.h): the loaders ask before they allocate or decode anything large.
#pragma once

#include <cstdint>

namespace glintvale {

// True when a result of `bytes` fits the budget; false, with the load's reason naming both,
// when it does not.
bool checkDecodeBudget(std::uint64_t bytes);

} // namespace glintvale
