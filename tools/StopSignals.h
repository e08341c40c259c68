// The signals that end a process by default and that a handler can catch, sent to stop the
// tool (by a user, a shell, a batch system's limits), and the one file such a stop removes
// before the process ends as the signal would have ended it.
#pragma once

#include <signal.h>

// Once per process: each stop signal the caller has not ignored removes the file named by
// setFileRemovedOnStop(), then ends the process by its default action. A signal the caller
// ignores (as nohup ignores SIGHUP) stays ignored. SIGXFSZ is ignored, so that a write past
// the file-size limit fails with a reason like any other failed write.
void removeFileOnStopSignals();

// The file a stop removes, or null for none. Only while StopSignalsHeld, so that a handler
// never sees a name half-made or a file already renamed; the string must outlive the setting.
void setFileRemovedOnStop(const char* path);

// Holds back the stop signals for its lifetime; those sent meanwhile arrive when it ends.
class StopSignalsHeld {
public:
    StopSignalsHeld();
    ~StopSignalsHeld();

    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

private:
    sigset_t previous {};
};
