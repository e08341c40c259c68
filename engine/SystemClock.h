// Our platform layer for the wall clock: the time record the frame pacing reads, and the
// wait the display callback makes while the next frame is not yet due.
#pragma once

#include <cstdint>

// Eight unsigned 16-bit fields, of which the pacing uses only second and milliseconds.
struct txSystemTime {
    std::uint16_t year;
    std::uint16_t month;
    std::uint16_t dayOfWeek;
    std::uint16_t day;
    std::uint16_t hour;
    std::uint16_t minute;
    std::uint16_t second;
    std::uint16_t milliseconds;
};

using txClockReader = void (*)(txSystemTime& time);

// Fills time from the system's wall clock, in UTC.
void ReadSystemClock(txSystemTime& time);

// The clock the display callback reads: the wall clock, unless a test hands in its own.
extern txClockReader currentClock;

using txWaiter = void (*)(unsigned int milliseconds);

// Sleeps until the wall clock's millisecond reading has advanced by `milliseconds`: the
// sleep ends at the start of that millisecond of the clock, so a frame due on it is drawn
// on time rather than up to a millisecond late.
void WaitOnSystemClock(unsigned int milliseconds);

// The wait the display callback makes: the real sleep, unless a test hands in its own.
extern txWaiter currentWait;
