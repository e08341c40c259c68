#include "blocks/LevelBands.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace glintvale {

namespace {

std::atomic<int> requestedThreads {0};

// Bands per thread: more bands than threads, taken in turn, so a thread slowed by the rest of
// the machine holds up the level by one small band at most.
constexpr int bandsPerThread = 4;

} // namespace

void setBandThreads(int count)
{
    requestedThreads.store(count < 0 ? 0 : count, std::memory_order_relaxed);
}

int bandThreads()
{
    const int requested = requestedThreads.load(std::memory_order_relaxed);
    if (requested > 0) {
        return requested;
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(cores) : 1;
}

void decodeInBands(int rows, std::size_t work, const std::function<void(int first, int end)>& decodeRows)
{
    const int threads = std::min(bandThreads(), rows);
    if (threads <= 1 || work < bandedWorkThreshold) {
        decodeRows(0, rows);
        return;
    }
    const int bands = std::min(rows, threads * bandsPerThread);
    std::atomic<int> nextBand {0};
    auto decodeBands = [&] {
        for (int band = nextBand++; band < bands; band = nextBand++) {
            const int first = static_cast<int>(static_cast<long long>(rows) * band / bands);
            const int end = static_cast<int>(static_cast<long long>(rows) * (band + 1) / bands);
            decodeRows(first, end);
        }
    };
    std::vector<std::thread> helpers;
    try {
        helpers.reserve(static_cast<std::size_t>(threads - 1));
        for (int i = 1; i < threads; ++i) {
            helpers.emplace_back(decodeBands);
        }
    } catch (...) {
        // Fewer helpers than asked for: the caller and those that started take every band.
    }
    decodeBands();
    for (std::thread& helper : helpers) {
        helper.join();
    }
}

} // namespace glintvale
