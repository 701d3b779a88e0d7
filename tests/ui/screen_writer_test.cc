#include "ui/screen_writer.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "session/session.h"
#include "ui/attributes.h"

namespace ov::ui {
namespace {

TEST(AttributeRules, FollowTheTwoRules) {
  Colours& colours = TheSession().colours;
  struct Case {
    int background, window_attribute, foreground;
    int text, cell;
  };
  const Case cases[] = {
      {0, 0, 7, 0x07, 0x07},        // the defaults
      {1, 0x40, 14, 0x1E, 0x4E},    // background into bits 4-6; window attribute or-ed in
      {9, 0x70, 0x1F, 0x1F, 0x7F},  // background & 7, foreground & 15
      {2, 0x10, 0x87, 0xA7, 0x97},  // bit 7 of the foreground blinks
  };
  for (const Case& c : cases) {
    colours.background = c.background;
    colours.window_attribute = c.window_attribute;
    EXPECT_EQ(TextAttribute(c.foreground), c.text) << c.foreground;
    EXPECT_EQ(CellAttribute(c.foreground), c.cell) << c.foreground;
  }
  colours = Colours();
}

using ScreenWriterTest = ScreenTest;

TEST_F(ScreenWriterTest, WriteTextAtUsesTheTextRuleAndLeavesTheCursorAfter) {
  WriteTextAt(3, 10, kHighlight, "Hello");
  EXPECT_EQ(Text(3, 9, 16), " Hello  ");
  EXPECT_EQ(Attributes(3, 9, 16), ".hhhhh..");
  EXPECT_EQ(console::CursorRow(), 3);
  EXPECT_EQ(console::CursorColumn(), 15);

  // Past column 79 the text goes on at the start of the next row, as in video memory.
  WriteTextAt(5, 77, kNormal, "abcde");
  EXPECT_EQ(Text(5, 76, 79), " abc");
  EXPECT_EQ(Text(6, 0, 2), "de ");
  EXPECT_EQ(console::CursorRow(), 6);
  EXPECT_EQ(console::CursorColumn(), 2);

  // Off the end of the screen the rest is dropped and the cursor stays on the last cell.
  WriteTextAt(24, 78, kNormal, "xyz");
  EXPECT_EQ(Text(24, 77, 79), " xy");
  EXPECT_EQ(Text(0, 0, 0), " ");
  EXPECT_EQ(console::CursorRow(), 24);
  EXPECT_EQ(console::CursorColumn(), 79);
}

TEST_F(ScreenWriterTest, WriteCellsWritesDirectlyWithoutMovingTheCursor) {
  console::SetCursor(1, 1);
  console::CellGrid copy;
  WriteCells(copy, 2, 78, "abc", CellAttribute(kLabel));
  EXPECT_EQ(copy.Get(2, 79).character, 'b');
  EXPECT_EQ(copy.Get(3, 0).character, 'c');
  EXPECT_EQ(copy.Get(3, 0).attribute, CellAttribute(kLabel));
  EXPECT_EQ(console::Video(), console::CellGrid());  // the screen is not touched
  EXPECT_EQ(console::CursorRow(), 1);
  EXPECT_EQ(console::CursorColumn(), 1);
}

TEST_F(ScreenWriterTest, ScrollFollowsTheBios) {
  // Rows 10-13 hold "0000", "1111", "2222", "3333" in columns 5-8; scroll columns 6-7 only.
  struct Case {
    bool up;
    int lines;
    const char* rows[4];
    const char* attributes[4];
  };
  const Case cases[] = {
      {true, 1, {"0110", "1221", "2332", "3  3"}, {"....", "....", "....", ".ww."}},
      {true, 3, {"0330", "1  1", "2  2", "3  3"}, {"....", ".ww.", ".ww.", ".ww."}},
      {false, 2, {"0  0", "1  1", "2002", "3113"}, {".ww.", ".ww.", "....", "...."}},
      {true, 0, {"0  0", "1  1", "2  2", "3  3"}, {".ww.", ".ww.", ".ww.", ".ww."}},
      {false, 0, {"0  0", "1  1", "2  2", "3  3"}, {".ww.", ".ww.", ".ww.", ".ww."}},
      {true, 9, {"0  0", "1  1", "2  2", "3  3"}, {".ww.", ".ww.", ".ww.", ".ww."}},
  };
  for (const Case& c : cases) {
    SetUp();
    for (int i = 0; i < 4; ++i) WriteCells(console::Video(), 10 + i, 5, std::string(4, '0' + i), 7);
    if (c.up) {
      ScrollUp(c.lines, 10, 13, 6, 7, kWindowAttribute);
    } else {
      ScrollDown(c.lines, 10, 13, 6, 7, kWindowAttribute);
    }
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(Text(10 + i, 5, 8), c.rows[i]) << c.up << " " << c.lines << " row " << i;
      EXPECT_EQ(Attributes(10 + i, 5, 8), c.attributes[i]) << c.up << " " << c.lines;
    }
  }
}

TEST_F(ScreenWriterTest, ClearRectUsesTheWindowAttributeAndClipsToTheScreen) {
  FillPattern();
  const console::CellGrid before = console::Video();
  ClearRect(23, 78, 30, 90);
  for (int row = 0; row < console::kRows; ++row) {
    for (int column = 0; column < console::kColumns; ++column) {
      const bool cleared = row >= 23 && column >= 78;
      const console::Cell expected =
          cleared ? console::Cell{' ', kWindowAttribute} : before.Get(row, column);
      ASSERT_EQ(console::Video().Get(row, column), expected) << row << "," << column;
    }
  }
}

}  // namespace
}  // namespace ov::ui
