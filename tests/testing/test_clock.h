// Values for the console's clock test hook (console::TEST_SetClock), which counts local
// time as seconds since the epoch.

#ifndef OV_TESTING_TEST_CLOCK_H_
#define OV_TESTING_TEST_CLOCK_H_

#include <ctime>

namespace ov::testing {

inline double LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  return static_cast<double>(timegm(&tm));
}

}  // namespace ov::testing

#endif  // OV_TESTING_TEST_CLOCK_H_
