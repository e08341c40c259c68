#include "common/DecodeBudget.h"

#include "LoaderRegistry.h"
#include "common/LoadRefusal.h"

#include <atomic>

namespace glintvale {

namespace {

std::atomic<std::size_t> budget {std::size_t {1} << 30};

} // namespace

void setDecodeBudget(std::size_t bytes)
{
    budget.store(bytes, std::memory_order_relaxed);
}

bool checkDecodeBudget(std::uint64_t bytes)
{
    const std::size_t limit = budget.load(std::memory_order_relaxed);
    if (limit != 0 && bytes > limit) {
        refuseLoad("the decoded image would take %llu bytes and the decode budget is %zu bytes",
            static_cast<unsigned long long>(bytes), limit);
        return false;
    }
    return true;
}

} // namespace glintvale
