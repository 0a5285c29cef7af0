#pragma once
// The clock: calendar seconds (for seeding the random generator) and the time of day (for timing
// animations). A test can fix both; production code never knows whether it is fixed.

#include <cstdint>

namespace marlith {

struct TTimeOfDay {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int hundredths = 0;
};

// Seconds since 1970-01-01 UTC.
std::int64_t CalendarSeconds();
// Local time of day.
TTimeOfDay TimeOfDay();

// Test seam: from now on the clock reads these values (the time of day advances only when set
// again). ReleaseClock returns to the real clock.
void FixClock(std::int64_t calendarSeconds, TTimeOfDay timeOfDay);
void ReleaseClock();

}  // namespace marlith
