#include "MappedFileGuard.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>

namespace glintvale {

namespace {

// A mapping the handler may answer for. The handler reads the slots without a lock (it may
// interrupt any code), so each field is a lock-free atomic and begin is set last and cleared
// first.
struct Slot {
    std::atomic<bool> taken {false};
    std::atomic<std::uintptr_t> begin {0};
    std::atomic<std::size_t> length {0};
    std::atomic<bool> faulted {false};
};

// More than the threads that ever load at once; beyond it files are read instead.
constexpr int slotCount = 64;
Slot slots[slotCount];

std::once_flag handlerInstalled;
bool handlerReady = false;
struct sigaction previousAction;
std::uintptr_t pageSize = 4096;

// Hands the fault on as if this handler were not there.
void passOn(int signal, siginfo_t* info, void* context)
{
    if ((previousAction.sa_flags & SA_SIGINFO) != 0) {
        previousAction.sa_sigaction(signal, info, context);
        return;
    }
    if (previousAction.sa_handler != SIG_DFL && previousAction.sa_handler != SIG_IGN) {
        previousAction.sa_handler(signal);
        return;
    }
    // The default action (an ignored SIGBUS from a fault ends the process all the same): it
    // takes effect once this handler returns.
    struct sigaction defaultAction = {};
    defaultAction.sa_handler = SIG_DFL;
    sigaction(SIGBUS, &defaultAction, nullptr);
    raise(SIGBUS);
}

void onBusError(int signal, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (Slot& slot : slots) {
        const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
        if (begin == 0 || address < begin || address - begin >= slot.length.load(std::memory_order_relaxed)) {
            continue;
        }
        // The system call itself rather than libc's wrapper, which a sanitizer replaces with
        // code that is not safe in a signal handler (and that takes the new zeros for a write
        // racing the decode threads' reads of the page).
        const std::uintptr_t page = address & ~(pageSize - 1);
        if (syscall(SYS_mmap, page, pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0)
            == static_cast<long>(page)) {
            slot.faulted.store(true, std::memory_order_relaxed);
            errno = savedErrno;
            return;
        }
        break;
    }
    errno = savedErrno;
    passOn(signal, info, context);
}

void installHandler()
{
    const long page = sysconf(_SC_PAGESIZE);
    if (page > 0) {
        pageSize = static_cast<std::uintptr_t>(page);
    }
    struct sigaction action = {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    handlerReady = sigaction(SIGBUS, &action, &previousAction) == 0;
}

} // namespace

int guardMapping(const void* begin, std::size_t length)
{
    std::call_once(handlerInstalled, installHandler);
    if (!handlerReady || begin == nullptr || length == 0) {
        return -1;
    }
    for (int index = 0; index < slotCount; ++index) {
        Slot& slot = slots[index];
        bool expected = false;
        if (slot.taken.compare_exchange_strong(expected, true, std::memory_order_acquire)) {
            slot.faulted.store(false, std::memory_order_relaxed);
            slot.length.store(length, std::memory_order_relaxed);
            slot.begin.store(reinterpret_cast<std::uintptr_t>(begin), std::memory_order_release);
            return index;
        }
    }
    return -1;
}

bool mappingFaulted(int slot)
{
    return slot >= 0 && slot < slotCount && slots[slot].faulted.load(std::memory_order_relaxed);
}

void unguardMapping(int slot)
{
    if (slot < 0 || slot >= slotCount) {
        return;
    }
    slots[slot].begin.store(0, std::memory_order_release);
    slots[slot].taken.store(false, std::memory_order_release);
}

} // namespace glintvale
