#pragma once
#include <cstdint>

namespace platform {

struct LocalTime {
    int year;         // e.g. 2026
    int month;        // 1..12
    int day;          // 1..31
    int hour;         // 0..23
    int minute;       // 0..59
    int second;       // 0..59 (60 on a leap second)
    int millisecond;  // 0..999
    int weekday;      // 0 = Sunday .. 6
};

// The local time now, with milliseconds.
LocalTime localTimeNow();

// Sleeps for the given number of milliseconds.
void sleepMs(uint32_t milliseconds);

// Kernel id of the calling thread.
uint32_t currentThreadId();

}  // namespace platform
