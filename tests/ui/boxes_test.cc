#include "ui/boxes.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"

namespace ov::ui {
namespace {

using BoxesTest = ScreenTest;

TEST_F(BoxesTest, BlockBoxFramesAClearedWindow) {
  FillPattern();
  BlockBox(10, 5, 2, 6, "AB");
  // The frame covers rows 4-7, columns 8-17; column 7 and 18 keep the pattern.
  const char* text[] = {"▄ AB ▄▄▄▄▄", "▌        ▐", "▌        ▐", "▀▀▀▀▀▀▀▀▀▀"};
  const char* attributes[] = {"LLLLLLLLLL", "LwwwwwwwwL", "LwwwwwwwwL", "LLLLLLLLLL"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Text(4 + i, 8, 17), text[i]) << i;
    EXPECT_EQ(Attributes(4 + i, 8, 17), attributes[i]) << i;
  }
  EXPECT_EQ(console::Video().Get(4, 7).character, 'A' + (4 * 7 + 7) % 26);
  EXPECT_EQ(console::Video().Get(7, 18).character, 'A' + (7 * 7 + 18) % 26);
  EXPECT_EQ(console::Video().Get(3, 10).character, 'A' + (3 * 7 + 10) % 26);
  EXPECT_EQ(console::Video().Get(8, 10).character, 'A' + (8 * 7 + 10) % 26);
}

TEST_F(BoxesTest, BlockBoxTitleStartsHalfTheSpareWidthFromTheOuterEdge) {
  struct Case {
    int width;
    const char* title;
    const char* top_row;  // columns 8 ... 8 + width + 3
  };
  const Case cases[] = {
      {20, "Name", "▄▄▄▄▄▄▄ Name ▄▄▄▄▄▄▄▄▄▄▄"},
      {20, "Name   ", "▄▄▄▄▄▄▄ Name ▄▄▄▄▄▄▄▄▄▄▄"},               // trimmed before it is measured
      {20, "Hello          World", "▄▄▄▄▄▄ Hello ▄▄▄▄▄▄▄▄▄▄▄"},  // first 15, then trimmed
      {20, "ABCDEFGHIJKLMNOPQ", "▄ ABCDEFGHIJKLMNO ▄▄▄▄▄▄"},
      {20, "", "▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄"},
      {7, "Odd", "▄ Odd ▄▄▄▄▄"},
      // A title wider than the box starts at its outer edge and is cut at its end.
      {10, "ABCDEFGHIJKLMNO", " ABCDEFGHIJKLM"},
  };
  for (const Case& c : cases) {
    SetUp();
    BlockBox(10, 5, 1, c.width, c.title);
    EXPECT_EQ(Text(4, 8, 8 + c.width + 3), c.top_row) << c.title;
    EXPECT_EQ(Text(4, 8 + c.width + 4, 8 + c.width + 4), " ") << c.title;
    EXPECT_EQ(Text(4, 7, 7), " ") << c.title;
  }
}

TEST_F(BoxesTest, LineBoxHasASingleFrameAndGrowsForItsTitle) {
  struct Case {
    int width;
    const char* title;
    const char* rows[3];  // rows 4-6 from column 8
  };
  const Case cases[] = {
      {6, "AB", {"┌ AB ────┐", "│        │", "└────────┘"}},
      // Longer than the width: the width becomes the title's length + 4.
      {4, "Hello", {"┌ Hello ────┐", "│           │", "└───────────┘"}},
      {4, "Hello          World", {"┌ Hello ────┐", "│           │", "└───────────┘"}},
      // As long as the width: it stays, and the title starts at the outer edge.
      {5, "Hello", {" Hello ─┐", "│       │", "└───────┘"}},
  };
  for (const Case& c : cases) {
    SetUp();
    LineBox(10, 5, 1, c.width, c.title);
    for (int i = 0; i < 3; ++i) {
      const std::string row = Text(4 + i, 8);
      EXPECT_EQ(row.substr(0, std::string(c.rows[i]).size()), c.rows[i]) << c.title;
    }
    EXPECT_EQ(Attributes(6, 7, 9), ".NN") << c.title;
    EXPECT_EQ(Attributes(5, 8, 9), "Nw") << c.title;
  }
}

}  // namespace
}  // namespace ov::ui
