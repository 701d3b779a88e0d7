// The date an automatic letter's next letter is due: the calendar's month lengths with leap
// years by the Gregorian rule, weekends passed in the direction of the count.

#include "letters/auto_letter.h"

#include <gtest/gtest.h>

namespace ov::letters {
namespace {

TEST(NextSendDateTest, CalendarLeapYearsAndWeekends) {
  const struct {
    forms::CalendarDate today;
    const char* next;
    int days;
    const char* date;
  } cases[] = {
      {{2024, 3, 12}, "CHAIN2", 5, "20240318"},   // Tuesday + 5 is a Sunday: Monday
      {{2024, 3, 18}, "CHAIN2", -1, "20240315"},  // back over a weekend: Friday
      {{2024, 2, 27}, "CHAIN2", 2, "20240229"},   // a leap year
      {{2023, 2, 27}, "CHAIN2", 2, "20230301"},
      {{2000, 2, 28}, "CHAIN2", 1, "20000229"},  // divisible by 400: a leap year
      {{2100, 2, 26}, "CHAIN2", 3, "21000301"},  // divisible by 100 only: none
      {{1900, 2, 28}, "CHAIN2", 1, "19000301"},
      {{2024, 12, 30}, "CHAIN2", 3, "20250102"},
      {{2024, 3, 12}, "CHAIN2", 0, "        "},  // no day count: no date
      {{2024, 3, 12}, "      ", 5, "        "},  // the chain ends
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NextSendDate(c.today, c.next, c.days), c.date)
        << c.today.year << "-" << c.today.month << "-" << c.today.day << " + " << c.days;
  }
}

}  // namespace
}  // namespace ov::letters
