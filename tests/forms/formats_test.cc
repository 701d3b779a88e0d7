#include "forms/formats.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "forms/field_types.h"

namespace ov::forms {
namespace {

ConstByteSpan Bytes(std::string_view text) {
  return {reinterpret_cast<const Byte*>(text.data()), text.size()};
}

TEST(FieldTypesTest, StorageAndNumberWidths) {
  struct Case {
    int type, length, storage;
  } const cases[] = {
      {kAlpha, 30, 30},
      {kLogical, 1, 1},
      {kZoned, 5, 5},
      {kInteger, 5, 2},
      {kNumeric, 7, 8},
      {kDollar, 9, 8},
      {kPercent, 3, 8},
      {kDate, 10, 8},
      {kPhone, 14, 20},
      {kIntlPhone, 20, 20},
      {kIntlPhoneTyped, 12, 20},
      {kTime, 5, 4},
      {kTinyInteger, 3, 1},
      {kTextBlock, 40, 40},
  };
  for (const Case& c : cases) EXPECT_EQ(StorageWidth(c.type, c.length), c.storage) << c.type;

  EXPECT_EQ(NumberWidth(1, 0), 2);
  EXPECT_EQ(NumberWidth(3, 0), 4);
  EXPECT_EQ(NumberWidth(4, 0), 6);
  EXPECT_EQ(NumberWidth(7, 2), 13);
  EXPECT_EQ(NumberWidth(20, 5), kMaxNumberWidth);
}

TEST(FormatNumberTest, SeparatorsSignsAndAsterisks) {
  struct Case {
    int digits, decimals;
    double value;
    const char* text;
  } const cases[] = {
      {7, 2, 1234567.891, " 1,234,567.89"},
      {7, 2, 3e9, "*************"},
      {7, 2, -3e9, "*************"},
      {7, 2, 0, "         0.00"},
      {4, 0, -1234, "-1,234"},
      {3, 0, 999, " 999"},
      {6, 0, 100000, " 100,000"},
      {5, 2, -0.5, "     -0.50"},
      {2, 1, 12.25, " 12.2"},  // printf's rounding (12.25 is exact: to even)
      // Wider than its field: asterisks rather than text over the neighbouring cells.
      {3, 0, 12345, "****"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatNumber(c.digits, c.decimals, c.value), c.text) << c.value;
  }
}

TEST(FormatNumberTest, IntegerAndTinyIntegerZeroShowBlank) {
  EXPECT_EQ(FormatInteger(5, 0), "       ");
  EXPECT_EQ(FormatInteger(5, 1234), "  1,234");
  EXPECT_EQ(FormatInteger(5, -42), "    -42");
  EXPECT_EQ(FormatTinyInteger(3, 0), "   ");
  EXPECT_EQ(FormatTinyInteger(3, 255), "255");
  EXPECT_EQ(FormatTinyInteger(3, 7), "  7");
}

TEST(FormatValueTest, DatesPhonesAndTimes) {
  unsetenv("EURODATE");
  unsetenv("EUROPHON");
  EXPECT_EQ(FormatDate(Bytes("20240117")), "01/17/2024");
  EXPECT_EQ(FormatDate(Bytes("        ")), "  /  /    ");
  EXPECT_EQ(FormatDate(Bytes("~~~~~~05")), "~~/05/~~~~");
  EXPECT_EQ(FormatDate(Bytes(std::string_view("2024\0"
                                              "117",
                                              8))),
            "  /  /2024");
  EXPECT_EQ(FormatPhone(Bytes("6175551212          ")), "(617) 555-1212");
  EXPECT_EQ(FormatPhone(Bytes("617")), "(617)    -    ");
  EXPECT_EQ(FormatTime(Bytes("0930")), "09:30");

  setenv("EURODATE", "", 1);
  setenv("EUROPHON", "1", 1);
  EXPECT_EQ(FormatDate(Bytes("20240117")), "17/01/2024");
  EXPECT_EQ(FormatPhone(Bytes("+44 20 7946 0000")), "+44 20 7946 0000    ");
  unsetenv("EURODATE");
  unsetenv("EUROPHON");
}

}  // namespace
}  // namespace ov::forms
