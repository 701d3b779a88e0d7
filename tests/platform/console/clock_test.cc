#include "platform/console/clock.h"

#include <gtest/gtest.h>

namespace ov::console {
namespace {

class ClockTest : public ::testing::Test {
 protected:
  void At(double seconds) {
    TEST_SetClock([seconds] { return seconds; });
  }
  void TearDown() override { TEST_SetClock({}); }
};

TEST_F(ClockTest, TimeTextIsTwelveHour) {
  struct Case {
    double seconds;
    const char* text;
  };
  const Case cases[] = {
      {0, "12:00:00am"},
      {9 * 60 + 5, "12:09:05am"},
      {3600, " 1:00:00am"},
      {11 * 3600 + 59 * 60 + 59, "11:59:59am"},
      {12 * 3600, "12:00:00pm"},
      {13 * 3600 + 5 * 60 + 9, " 1:05:09pm"},
      {23 * 3600 + 59 * 60 + 59.99, "11:59:59pm"},
  };
  for (const Case& c : cases) {
    At(c.seconds);
    EXPECT_EQ(Now().time_text, c.text) << c.seconds;
  }
}

TEST_F(ClockTest, DateTimeRecord) {
  At(1700000000.25);  // Tuesday 14 November 2023, 22:13:20.25
  DateTime now = Now();
  EXPECT_EQ(now.year, 2023);
  EXPECT_EQ(now.month, 11);
  EXPECT_EQ(now.day, 14);
  EXPECT_EQ(now.weekday, 2);
  EXPECT_EQ(now.hour, 22);
  EXPECT_EQ(now.minute, 13);
  EXPECT_EQ(now.second, 20);
  EXPECT_EQ(now.hundredths, 25);
  EXPECT_EQ(SecondsOfDay(), 22 * 3600 + 13 * 60 + 20);
}

TEST_F(ClockTest, TicksCountLikeThePcTimer) {
  At(0);
  EXPECT_EQ(TicksSinceMidnight(), 0u);
  At(3600);
  EXPECT_EQ(TicksSinceMidnight(), 65543u);  // 3600 * 1193180 / 65536 = 65543.4
  At(24 * 3600 - 0.01);
  EXPECT_EQ(TicksSinceMidnight(), 0x1800AFu);  // the last tick before the BIOS wraps at 0x1800B0
  // Ticks read back into the time of day the way timed macro waits read them.
  At(13 * 3600 + 5 * 60 + 9);
  std::uint32_t t = TicksSinceMidnight();
  std::uint32_t r = t % 65543;
  EXPECT_EQ(t / 65543, 13u);
  EXPECT_EQ(r / 1092, 5u);
  EXPECT_EQ((r % 1092) * 100 / 1821, 9u);
}

}  // namespace
}  // namespace ov::console
