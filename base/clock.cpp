/*
 * Answers both clock functions from the real system clock unless FixClock has been called. In that
 * case the values stored in one function-local Fixed are returned unchanged until ReleaseClock
 * clears its flag.
 */
#include "base/clock.h"

#include <chrono>
#include <ctime>

namespace marlith {

namespace {
struct Fixed {
    bool on = false;
    std::int64_t seconds = 0;
    TTimeOfDay tod;
};
Fixed& fixed() {
    static Fixed f;
    return f;
}
}  // namespace

std::int64_t CalendarSeconds() {
    if (fixed().on) return fixed().seconds;
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

TTimeOfDay TimeOfDay() {
    if (fixed().on) return fixed().tod;
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    // Hundredths are the milliseconds past the second divided by 10, so 437 ms gives 43.
    return TTimeOfDay{local.tm_hour, local.tm_min, local.tm_sec, int(ms / 10)};
}

void FixClock(std::int64_t calendarSeconds, TTimeOfDay timeOfDay) { fixed() = Fixed{true, calendarSeconds, timeOfDay}; }

void ReleaseClock() { fixed().on = false; }

}  // namespace marlith
