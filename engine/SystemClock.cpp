#include "SystemClock.h"

#include <ctime>

txClockReader currentClock = ReadSystemClock;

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
