// The time WAIT UNTIL has left to wait.

#include <gtest/gtest.h>

#include "tasks/wait_until_step.h"

namespace ov::tasks {
namespace {

console::DateTime At(int day, int hour, int minute) {
  console::DateTime t;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  return t;
}

TEST(WaitUntilTest, MinutesLeft) {
  struct Case {
    const char* target;
    int start_hour;
    console::DateTime now;
    int left;
  } cases[] = {
      {"8:00", 9, At(5, 9, 0), 23 * 60},        // earlier than now: tomorrow
      {"8:00", 9, At(6, 7, 30), 30},            // the day after the start counts 24 more
      {"8:00", 9, At(6, 8, 0), 0},              // reached
      {"17:45", 9, At(5, 9, 15), 8 * 60 + 30},  // later today
      {"9:10", 9, At(5, 9, 30), 0},             // same hour, passed: no wait
      {"25:61", 0, At(5, 0, 0), 60 + 1},        // hours modulo 24, minutes modulo 60
      {"x", 0, At(5, 0, 0), 0},                 // not a time: midnight
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MinutesLeft(c.target, c.start_hour, 5, c.now), c.left) << c.target;
  }
}

}  // namespace
}  // namespace ov::tasks
