// Every timed load on the same footing: a warm heap. glibc otherwise serves a large block
// from fresh pages or from reused heap memory depending on which blocks earlier cases freed
// (its mmap threshold moves), and touching fresh pages costs more than some decodes. A fixed
// threshold above the largest picture and no trimming keep every large block on the heap.
#include <malloc.h>

#include <cstdio>

namespace {

constexpr int largestBlock = 32 << 20; // glibc's ceiling for the threshold; a 2048x2048 RGBA picture is 16 MiB

[[maybe_unused]] const bool warmHeap = [] {
    if (mallopt(M_MMAP_THRESHOLD, largestBlock) == 0 || mallopt(M_TRIM_THRESHOLD, 1 << 30) == 0) {
        std::fputs("benchmark: cannot fix the heap's thresholds; timings mix warm and fresh pages\n", stderr);
    }
    return true;
}();

} // namespace
