#include "ui/text.h"

#include <gtest/gtest.h>

#include "ui/calendar_names.h"

namespace ov::ui {
namespace {

TEST(TextHelpers, IsBlank) {
  struct Case {
    const char* text;
    int n;
    bool blank;
  };
  const Case cases[] = {
      {"   ", 3, true},   {"", 5, true},   {"  \0x", 4, true}, {"   x", 3, true},
      {"  x ", 4, false}, {"x", 1, false}, {"\t", 1, false},   {"abc", 0, true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsBlank(c.text, c.n), c.blank) << c.text << c.n;
}

TEST(TextHelpers, TrimRightRemovesTrailingControlsAndBlanks) {
  struct Case {
    std::string text, trimmed;
  };
  const Case cases[] = {
      {"abc   ", "abc"},  {"a b\t\r\n ", "a b"},          {"   ", ""},
      {"", ""},           {std::string("x\0\0", 3), "x"}, {"\x80 ", "\x80"},
      {" lead", " lead"},
  };
  for (Case c : cases) {
    TrimRight(c.text);
    EXPECT_EQ(c.text, c.trimmed);
  }
}

TEST(TextHelpers, FindText) {
  EXPECT_EQ(FindText("P3", "C:\\DATA\\P3.DAT"), 8u);
  EXPECT_EQ(FindText("/B/", "/A/B/C/"), 2u);
  EXPECT_EQ(FindText("/AB/", "/A/B/C/"), std::string_view::npos);
  EXPECT_EQ(FindText("", "abc"), 0u);
}

TEST(CalendarNames, MonthsAndDays) {
  EXPECT_EQ(MonthName(1), "January");
  EXPECT_EQ(MonthName(12), "December");
  EXPECT_EQ(MonthName(0), "illegal month");
  EXPECT_EQ(MonthName(13), "illegal month");
  EXPECT_EQ(DayName(0), "Sunday");
  EXPECT_EQ(DayName(6), "Saturday");
  EXPECT_EQ(DayName(-1), "illegal day");
  EXPECT_EQ(DayName(7), "illegal day");
}

}  // namespace
}  // namespace ov::ui
