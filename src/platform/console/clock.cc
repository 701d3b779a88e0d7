#include "platform/console/clock.h"

#include <errno.h>
#include <time.h>

#include <cmath>
#include <cstdio>
#include <utility>

namespace ov::console {

namespace {

std::function<double()>& TestClock() {
  static std::function<double()> clock;
  return clock;
}

// The PC timer runs at 1193180 Hz and the BIOS counts one tick every 65536 of its cycles.
constexpr std::uint64_t kTimerHz = 1193180;
constexpr std::uint64_t kCyclesPerTick = 65536;

}  // namespace

DateTime Now() {
  tm parts{};
  int hundredths = 0;
  if (const auto& clock = TestClock()) {
    // To the nearest hundredth, so that 0.29 is not read as 0.28999...
    long long centiseconds = std::llround(clock() * 100);
    long long whole = centiseconds / 100 - (centiseconds % 100 < 0 ? 1 : 0);
    hundredths = static_cast<int>(centiseconds - whole * 100);
    time_t t = static_cast<time_t>(whole);
    gmtime_r(&t, &parts);  // the hook's seconds are already local time
  } else {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    localtime_r(&now.tv_sec, &parts);
    hundredths = static_cast<int>(now.tv_nsec / 10000000);
  }
  DateTime d;
  d.year = parts.tm_year + 1900;
  d.month = parts.tm_mon + 1;
  d.day = parts.tm_mday;
  d.hour = parts.tm_hour;
  d.minute = parts.tm_min;
  d.second = parts.tm_sec;
  d.hundredths = hundredths;
  d.weekday = parts.tm_wday;
  int hour12 = d.hour % 12 == 0 ? 12 : d.hour % 12;
  char text[16];
  std::snprintf(text, sizeof text, "%2d:%02d:%02d%s", hour12, d.minute, d.second,
                d.hour < 12 ? "am" : "pm");
  d.time_text = text;
  return d;
}

int SecondsOfDay() {
  DateTime now = Now();
  return now.hour * 3600 + now.minute * 60 + now.second;
}

int MillisecondsToNextSecond() { return (100 - Now().hundredths) * 10; }

std::uint32_t TicksSinceMidnight() {
  DateTime now = Now();
  std::uint64_t hundredths =
      (static_cast<std::uint64_t>(now.hour) * 3600 + now.minute * 60 + now.second) * 100 +
      now.hundredths;
  return static_cast<std::uint32_t>(hundredths * kTimerHz / (kCyclesPerTick * 100));
}

std::int64_t SteadyMilliseconds() {
  if (const auto& clock = TestClock()) return std::llround(clock() * 1000);
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void Sleep(int milliseconds) {
  if (milliseconds <= 0) return;
  timespec wait{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

void TEST_SetClock(std::function<double()> seconds_since_epoch) {
  TestClock() = std::move(seconds_since_epoch);
}

}  // namespace ov::console
