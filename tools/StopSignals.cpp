#include "StopSignals.h"

#include <unistd.h>

#include <cassert>
#include <csignal>

namespace {

// Every signal whose default action ends the process and that a handler can catch, but for
// those that report a fault of the tool itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP,
// SIGSYS, SIGABRT): after one of those the tool's own state is not to be trusted, and a
// sanitizer build reports them itself. SIGXFSZ is ignored instead. The real-time signals,
// which end a process by default too, follow in forEachStopSignal.
constexpr int namedStopSignals[] = {
    SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

template <typename Action>
void forEachStopSignal(Action action)
{
    for (int signal : namedStopSignals) {
        action(signal);
    }
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
        action(signal);
    }
}

sigset_t stopSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    forEachStopSignal([&set](int signal) { sigaddset(&set, signal); });
    return set;
}

const char* volatile fileToRemove = nullptr;

void removeFileAndStop(int signal)
{
    const char* path = fileToRemove;
    if (path != nullptr) {
        unlink(path);
    }
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    // Held back until the handler returns, then delivered with its default action.
    raise(signal);
}

} // namespace

void removeFileOnStopSignals()
{
    std::signal(SIGXFSZ, SIG_IGN);
    struct sigaction removal {};
    removal.sa_handler = removeFileAndStop;
    removal.sa_mask = stopSignalSet();
    forEachStopSignal([&removal](int signal) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
            sigaction(signal, &removal, nullptr);
        }
    });
}

void setFileRemovedOnStop(const char* path)
{
    // One file at a time: a second would be left behind by a stop.
    assert(path == nullptr || fileToRemove == nullptr);
    fileToRemove = path;
}

StopSignalsHeld::StopSignalsHeld()
{
    const sigset_t set = stopSignalSet();
    sigprocmask(SIG_BLOCK, &set, &previous);
}

StopSignalsHeld::~StopSignalsHeld()
{
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}
