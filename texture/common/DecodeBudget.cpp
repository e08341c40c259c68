/*
 * Keeps one process-wide byte budget in an atomic and checks two things against it: a decoded
 * result may not exceed it, and inflated supercompressed data may not exceed eight times it. A
 * budget of zero turns both checks off. Each failed check records its reason through refuseLoad
 * before returning false.
 */
#include "common/DecodeBudget.h"

#include "Image.h"
#include "common/LoadRefusal.h"

#include <atomic>

namespace glintvale {

namespace {

// Starts at 2^30 bytes; only this one value is shared, so relaxed loads and stores are used.
std::atomic<std::size_t> budget {std::size_t {1} << 30};
constexpr std::uint64_t inflationPerBudgetByte = 8;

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

bool checkInflationBudget(std::uint64_t bytes)
{
    const std::uint64_t limit = budget.load(std::memory_order_relaxed);
    // The division test runs first so that limit * 8 is formed only when limit <= bytes / 8, where
    // it cannot overflow. With limit 100: bytes 800 passes (not above 800), and bytes 801 is
    // refused.
    if (limit != 0 && bytes / inflationPerBudgetByte >= limit && bytes > limit * inflationPerBudgetByte) {
        refuseLoad("the supercompressed levels inflate to %llu bytes, more than %llu times the decode budget of "
                   "%llu bytes",
            static_cast<unsigned long long>(bytes), static_cast<unsigned long long>(inflationPerBudgetByte),
            static_cast<unsigned long long>(limit));
        return false;
    }
    return true;
}

} // namespace glintvale
