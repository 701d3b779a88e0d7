#include <gtest/gtest.h>

#include <string>

#include "editor_fixture.h"
#include "forms/dates.h"
#include "forms/editors.h"

namespace ov::forms {
namespace {

using namespace console;

constexpr int kRow = 9, kColumn = 30;

class EditDateTest : public EditorTest {};

TEST_F(EditDateTest, TypedDates) {
  struct Case {
    CalendarDate today;
    const char* before;
    std::string typed;  // month, day, year in turn; a full part moves on by itself
    const char* after;
  } const cases[] = {
      {{2024, 1, 17}, "        ", "1" + kEnter + "2" + kEnter + "3" + kEnter, "20030102"},
      {{2024, 1, 17}, "        ", "1" + kEnter + "1" + kEnter + "50" + kEnter, "20500101"},
      {{2024, 1, 17}, "        ", "1" + kEnter + "1" + kEnter + "51" + kEnter, "19510101"},
      {{2024, 1, 17}, "        ", "2" + kEnter + "311994", "19940231"},
      {{2024, 1, 17}, "        ", kEnter + kEnter + kEnter, "        "},
      // A two-digit year with only a month or only a day is widened all the same, and the
      // date, not whole, is counted from today; a year alone stays a count of years.
      {{2024, 1, 17}, "        ", "1" + kEnter + kEnter + "1" + kEnter, "40250217"},
      {{2024, 1, 17}, "        ", kEnter + "2" + kEnter + "1" + kEnter, "40250120"},
      {{2024, 1, 17}, "        ", kEnter + kEnter + "1" + kEnter, "20250117"},
      {{2024, 1, 17}, "20240301", kF5, "20240117"},
      // Only the day: today plus the days, off a weekend in their direction.
      {{2024, 1, 15}, "        ", kEnter + "5" + kEnter + kEnter, "20240122"},
      {{2024, 1, 19}, "        ", kEnter + "-5" + kEnter, "20240112"},
      // A "~" makes a pattern: zero parts become "~".
      {{2024, 1, 17}, "        ", kEnter + "5" + kEnter + "~" + kEnter, "~~~~~~05"},
      // Untouched, a stored date stays; moving back and forth changes nothing.
      {{2024, 1, 17},
       "20231224",
       kEnter + kEnter + kLft + kLft + kEnter + kEnter + kEnter,
       "20231224"},
      {{2024, 1, 17}, "20231224", "03" + kEnter + kEnter, "20230324"},
  };
  for (const Case& c : cases) {
    SetToday(c.today.year, c.today.month, c.today.day);
    std::string value = c.before;
    Type(c.typed);
    EXPECT_EQ(EditDate(Bytes(value), kRow, kColumn), kKeyEnter) << c.after;
    EXPECT_EQ(value, c.after);
  }
}

TEST_F(EditDateTest, ShowsTheDateAndTheReminder) {
  std::string value = "        ";
  TypedKeys& keys = Type("1" + kEnter + "2" + kEnter + "3" + kEnter);
  EditDate(Bytes(value), kRow, kColumn);
  EXPECT_EQ(keys.Row(0, kRow, kColumn, kColumn + 9), "MM/DD/YYYY");
  EXPECT_EQ(keys.Row(0, 22, 65, 76), "Today's Date");
  EXPECT_EQ(Text(kRow, kColumn, kColumn + 9), "01/02/2003");
  EXPECT_EQ(Attributes(kRow, kColumn, kColumn + 9), std::string(10, 'H'));
  EXPECT_EQ(Text(22, 65, 76), std::string(12, ' '));  // rows 22-23 are put back
}

TEST_F(EditDateTest, DayFirstWithEurodate) {
  setenv("EURODATE", "1", 1);
  std::string value = "20240305";
  TypedKeys& keys = Type("2" + kEnter + "1" + kEnter + kEnter);
  EXPECT_EQ(EditDate(Bytes(value), kRow, kColumn), kKeyEnter);
  EXPECT_EQ(keys.Row(0, kRow, kColumn, kColumn + 9), "05/03/2024");
  EXPECT_EQ(value, "20240102");
  EXPECT_EQ(Text(kRow, kColumn, kColumn + 9), "02/01/2024");
}

TEST_F(EditDateTest, ARefusedDateKeepsTheFieldUntilItIsRight) {
  std::string value = "        ";
  // Month 13 is refused; even ESC answers the message and comes back to the field, with
  // what was typed still there to correct.
  TypedKeys& keys = Type("13012024" + kEsc + kEsc + " " + "12" + kEnter + kEnter);
  EXPECT_EQ(EditDate(Bytes(value), kRow, kColumn), kKeyEnter);
  EXPECT_TRUE(Showed("Not a valid date"));
  EXPECT_EQ(keys.Row(9, kRow, kColumn, kColumn + 9), "13/01/2024");
  EXPECT_EQ(value, "20241201");
}

TEST_F(EditDateTest, LeavingBackwardsAndOtherKeys) {
  std::string value = "20231224";
  Type(kLft);
  EXPECT_EQ(EditDate(Bytes(value), kRow, kColumn), kKeyLeft);
  EXPECT_EQ(value, "20231224");
  Type(kEnter + kTab);
  EXPECT_EQ(EditDate(Bytes(value), kRow, kColumn), kKeyTab);
  EXPECT_EQ(value, "20231224");
}

TEST_F(EditDateTest, Times) {
  struct Case {
    const char* before;
    std::string typed;
    const char* after;
  } const cases[] = {
      {"    ", "2430", "2430"},
      {"    ", kEnter + kEnter, "0000"},  // an untouched empty time
      {"    ", "9" + kEnter + "5" + kEnter, "0905"},
      {"1015", kEnter + kEnter, "1015"},
      {"1015", kEnter + "3" + kEnter, "1003"},
  };
  for (const Case& c : cases) {
    std::string value = c.before;
    Type(c.typed);
    EXPECT_EQ(EditTime(Bytes(value), kRow, kColumn), kKeyEnter) << c.typed;
    EXPECT_EQ(value, c.after);
    EXPECT_EQ(Text(kRow, kColumn, kColumn + 4),
              std::string(c.after).substr(0, 2) + ":" + std::string(c.after).substr(2));
  }
}

TEST_F(EditDateTest, ARefusedTimeIsTypedAgain) {
  std::string value = "    ";
  TypedKeys& keys = Type("1260" + kEsc + "1200");
  EXPECT_EQ(EditTime(Bytes(value), kRow, kColumn), kKeyEnter);
  EXPECT_TRUE(Showed("Not a valid time"));
  EXPECT_EQ(keys.Row(0, kRow, kColumn, kColumn + 4), "HH:MM");
  EXPECT_EQ(value, "1200");
}

TEST_F(EditDateTest, Phones) {
  std::string value(20, ' ');
  Type("617555" + kLft + "4" + kEnter + "1212");
  EXPECT_EQ(EditPhone(Bytes(value), kRow, kColumn), kKeyEnter);
  EXPECT_EQ(value, "617  41212          ");
  EXPECT_EQ(Text(kRow, kColumn, kColumn + 13), "(617)   4-1212");

  Type(kShiftTab);
  EXPECT_EQ(EditPhone(Bytes(value), kRow, kColumn), kKeyShiftTab);

  setenv("EUROPHON", "1", 1);
  value = std::string(20, ' ');
  Type("+44 (20) 7946-0000" + kEnter);
  EXPECT_EQ(EditPhone(Bytes(value), kRow, kColumn), kKeyEnter);
  EXPECT_EQ(value, "+44 (20) 7946-0000  ");
}

}  // namespace
}  // namespace ov::forms
