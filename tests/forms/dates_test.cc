#include "forms/dates.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console/clock.h"
#include "testing/test_clock.h"

namespace ov::forms {
namespace {

TEST(DatesTest, DayOfWeek) {
  EXPECT_EQ(DayOfWeek({1980, 1, 1}), 2);  // a Tuesday
  EXPECT_EQ(DayOfWeek({2024, 1, 17}), 3);
  EXPECT_EQ(DayOfWeek({2024, 2, 29}), 4);
  EXPECT_EQ(DayOfWeek({2024, 1, 20}), 6);
  EXPECT_EQ(DayOfWeek({2024, 1, 21}), 0);
}

TEST(DatesTest, RelativeDatesNormaliseAndSkipWeekends) {
  struct Case {
    CalendarDate today;
    int years, months, days;
    const char* date;
  } const cases[] = {
      {{2024, 1, 15}, 0, 0, 5, "20240122"},   // Saturday 20th, forward to Monday
      {{2024, 1, 19}, 0, 0, -5, "20240112"},  // Sunday 14th, back to Friday
      {{2024, 1, 17}, 0, 0, 0, "20240117"},   // a weekday stays
      {{2024, 1, 20}, 0, 0, 0, "20240122"},   // a Saturday moves forward
      {{2024, 1, 31}, 0, 1, 0, "20240304"},   // 31 February is 2 March, a Saturday
      {{2024, 3, 1}, 0, 0, -1, "20240229"},   // leap day
      {{2023, 3, 1}, 0, 0, -1, "20230228"},
      {{2000, 3, 1}, 0, 0, -1, "20000229"},   // a leap year by the 400-year rule
      {{2100, 3, 1}, 0, 0, -1, "21000226"},   // no leap year: 28 February, a Sunday
      {{2024, 1, 17}, 0, -2, 0, "20231117"},  // back over the year
      {{2024, 11, 29}, 0, 3, 0, "20250303"},  // 29 February 2025 is 1 March, a Saturday
      {{2024, 12, 31}, 0, 0, 1, "20250101"},
      {{2024, 1, 17}, 1, 0, 0, "20250117"},
      {{2024, 1, 17}, 0, 0, 400, "20250220"},  // several months of days
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RelativeDate(c.today, c.years, c.months, c.days), c.date)
        << c.today.year << "-" << c.today.month << "-" << c.today.day << " + " << c.years << "y "
        << c.months << "m " << c.days << "d";
  }
}

TEST(DatesTest, ResolveDateDefault) {
  struct Case {
    const char* stored;
    const char* resolved;
  } const cases[] = {
      {"20240101", "20240101"},  // not a pattern
      {"        ", "        "},
      {"~~~~~~05", "20240122"},  // Monday 15th + 5 is a Saturday
      {"~~~~~~~~", "20240115"},  // today
      {"0001~~~~", "20250115"},
      {"~~~~01~~", "20240215"},
      {"~~~~~~-5", "20240110"},
      // Parts that add up to 0 still make a relative date, not today.
      {"0001~~-1", "20250114"},
  };
  const double monday = ov::testing::LocalTime(2024, 1, 15, 9, 0, 0);
  console::TEST_SetClock([monday] { return monday; });
  for (const Case& c : cases) {
    std::string value = c.stored;
    ResolveDateDefault({reinterpret_cast<Byte*>(value.data()), value.size()});
    EXPECT_EQ(value, c.resolved) << c.stored;
  }
  console::TEST_SetClock({});
}

}  // namespace
}  // namespace ov::forms
