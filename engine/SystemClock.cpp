#include "SystemClock.h"

#include <cerrno>
#include <ctime>

txClockReader currentClock = ReadSystemClock;
txWaiter currentWait = WaitOnSystemClock;

void ReadSystemClock(txSystemTime& time)
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm utc {};
    gmtime_r(&now.tv_sec, &utc);

    time.year = static_cast<std::uint16_t>(utc.tm_year + 1900);
    time.month = static_cast<std::uint16_t>(utc.tm_mon + 1);
    time.dayOfWeek = static_cast<std::uint16_t>(utc.tm_wday);
    time.day = static_cast<std::uint16_t>(utc.tm_mday);
    time.hour = static_cast<std::uint16_t>(utc.tm_hour);
    time.minute = static_cast<std::uint16_t>(utc.tm_min);
    // A leap second reads as 59, keeping the within-minute reading below 60 000.
    time.second = static_cast<std::uint16_t>(utc.tm_sec > 59 ? 59 : utc.tm_sec);
    time.milliseconds = static_cast<std::uint16_t>(now.tv_nsec / 1000000);
}

void WaitOnSystemClock(unsigned int milliseconds)
{
    constexpr long nanosecondsPerMillisecond = 1000000;
    constexpr long nanosecondsPerSecond = 1000000000;
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    // Counted from the start of the clock's current millisecond. The sleep itself runs on the
    // monotonic clock, so a step of the wall clock meanwhile cannot stretch it.
    const long long duration = static_cast<long long>(milliseconds) * nanosecondsPerMillisecond
        - now.tv_nsec % nanosecondsPerMillisecond;
    if (duration <= 0) {
        return;
    }
    timespec remaining {};
    remaining.tv_sec = static_cast<time_t>(duration / nanosecondsPerSecond);
    remaining.tv_nsec = static_cast<long>(duration % nanosecondsPerSecond);
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &remaining, &remaining) == EINTR) {
    }
}
