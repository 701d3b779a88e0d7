// The clock: date and time of day from the host, as the system's date/time record.

#ifndef OV_PLATFORM_CONSOLE_CLOCK_H_
#define OV_PLATFORM_CONSOLE_CLOCK_H_

#include <cstdint>
#include <functional>
#include <string>

namespace ov::console {

struct DateTime {
  int year = 0, month = 0, day = 0;  // month 1-12, day 1-31
  int hour = 0, minute = 0, second = 0, hundredths = 0;
  int weekday = 0;        // 0 = Sunday
  std::string time_text;  // " 1:05:09pm": hour 1-12 in two places, am/pm (0 is 12 am)
};

// The local date and time now.
DateTime Now();

// Whole seconds since midnight.
int SecondsOfDay();

// Milliseconds until the time of day reaches its next whole second (1-1000).
int MillisecondsToNextSecond();

// PC clock ticks since midnight (18.2 a second), derived from the time of day.
std::uint32_t TicksSinceMidnight();

// Milliseconds of a clock that never goes back, for pacing work (not a time of day); under
// the test hook, the hook's seconds in milliseconds.
std::int64_t SteadyMilliseconds();

// Sleeps for the given milliseconds (used by pause loops so they do not spin).
void Sleep(int milliseconds);

// Test hook: replaces the host clock until reset with an empty function. The function gives
// local time as seconds since 1970-01-01 00:00:00 (no time zone is applied to it, so
// 13 * 3600 + 5 * 60 + 9 is 1:05:09 pm on 1 January 1970 everywhere); fractions give the
// hundredths.
void TEST_SetClock(std::function<double()> seconds_since_epoch);

}  // namespace ov::console

#endif  // OV_PLATFORM_CONSOLE_CLOCK_H_
