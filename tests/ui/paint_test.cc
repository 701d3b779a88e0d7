#include "ui/paint.h"

#include <gtest/gtest.h>

#include <string_view>

#include "screen_fixture.h"

namespace ov::ui {
namespace {

using namespace std::literals;

using PaintTest = ScreenTest;

ConstByteSpan Bytes(std::string_view text) {
  return {reinterpret_cast<const Byte*>(text.data()), text.size()};
}

TEST_F(PaintTest, PaintTextPlacesCharactersByPositionSequences) {
  struct Placed {
    int row, column;
    const char* text;
  };
  struct Case {
    std::string_view painted;
    std::vector<Placed> placed;
  };
  const Case cases[] = {
      {"\x1b\x02\x01Name:\x1b\x00\x03X"sv, {{1, 2, "Name:"}, {3, 0, "X"}}},
      // Past column 79 the text goes on at the next row.
      {"\x1b\x4e\x04"
       "abc"sv,
       {{4, 78, "ab"}, {5, 0, "c"}}},
      // NUL ends the text.
      {"\x1b\x01\x01Y\0\x1b\x01\x02Z"sv, {{1, 1, "Y"}}},
      // So does a position sequence cut short.
      {"\x1b\x01\x01Y\x1b\x05"sv, {{1, 1, "Y"}}},
      // Text before any position starts at the top left corner.
      {"ab"sv, {{0, 0, "ab"}}},
      // Positions off the screen are dropped.
      {"\x1b\x00\x19Q\x1b\x03\x00R"sv, {{0, 3, "R"}}},
  };
  for (const Case& c : cases) {
    console::CellGrid expected;
    for (const Placed& p : c.placed) {
      for (int i = 0; p.text[i] != 0; ++i) {
        expected.Set(p.row, p.column + i,
                     {static_cast<std::uint8_t>(p.text[i]), CellAttribute(kLabel)});
      }
    }
    console::CellGrid grid;
    PaintText(grid, Bytes(c.painted), CellAttribute(kLabel));
    EXPECT_EQ(grid, expected) << c.painted;
  }
}

TEST_F(PaintTest, PaintScreenClearsTheFormAreaAndPaintsTheText) {
  FillPattern();
  const console::CellGrid before = console::Video();
  LoadScreen({"Help"},
             "\x1b\x05\x06"
             "Company:\x1b\x00\x02Top"sv);
  PaintScreen();

  // Rows 4-20, columns 1-78: character 0 in the window attribute, except the painted text.
  for (int row = 4; row <= 20; ++row) {
    for (int column = 1; column <= 78; ++column) {
      if (row == 6 && column >= 5 && column < 13) continue;
      ASSERT_EQ(console::Video().Get(row, column), (console::Cell{0, kWindowAttribute}))
          << row << "," << column;
    }
    EXPECT_EQ(console::Video().Get(row, 0), before.Get(row, 0));
    EXPECT_EQ(console::Video().Get(row, 79), before.Get(row, 79));
  }
  EXPECT_EQ(Text(6, 5, 12), "Company:");
  EXPECT_EQ(Attributes(6, 5, 12), "LLLLLLLL");
  // Painted text outside the form area is drawn too; the rest of the screen is left alone.
  EXPECT_EQ(Text(2, 0, 2), "Top");
  EXPECT_EQ(console::Video().Get(2, 3), before.Get(2, 3));
  EXPECT_EQ(console::Video().Get(21, 40), before.Get(21, 40));
  // And the function-key bar is shown.
  EXPECT_EQ(Text(22, 2, 8), "F1 Help");
}

TEST_F(PaintTest, ScrollMarkersShowWhereAValueIsWiderThanItsWindow) {
  struct Case {
    TestField field;
    int marked_column;  // -1: no mark on the row
  };
  const Case cases[] = {
      {{6, 10, 0, 5, 10}, 15},   // text wider than its window: marked after the window
      {{7, 10, 0, 10, 10}, -1},  // exactly as wide
      {{8, 10, 11, 5, 10}, -1},  // a Phone Number never
      {{9, 10, 12, 5, 10}, 15},  // an Int'l Phone Number does
      {{10, 70, 0, 8, 20}, 78},  // the mark fits before column 79
      {{11, 70, 0, 9, 20}, -1},  // it would land on column 79
      {{12, 10, 7, 5, 2}, -1},   // Numeric: byte 28 holds decimals, smaller than the digits
  };
  std::vector<TestField> fields;
  for (const Case& c : cases) fields.push_back(c.field);
  LoadScreen({}, "\x1b\x00\x00"sv, fields);
  PaintScreen();
  for (const Case& c : cases) {
    for (int column = 0; column < console::kColumns; ++column) {
      const console::Cell cell = console::Video().Get(c.field.row, column);
      if (column == c.marked_column) {
        EXPECT_EQ(cell, (console::Cell{16, TextAttribute(kLabel)})) << c.field.row;
      } else {
        EXPECT_NE(cell.character, 16) << c.field.row << "," << column;
      }
    }
  }
}

}  // namespace
}  // namespace ov::ui
