/*
 * Checks the function-key bar on rows 22 and 23 by filling the screen with a pattern, drawing the
 * bar and comparing cells with a copy taken beforehand. With a screen loaded the bar writes its
 * ten key slots and keeps the cells around them; with none it blanks columns 1 to 78 of both rows.
 */
#include "ui/function_key_bar.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"

namespace ov::ui {
namespace {

using FunctionKeyBarTest = ScreenTest;

TEST_F(FunctionKeyBarTest, DrawsTenSlotsAndKeepsTheCellsBetween) {
  FillPattern();
  const console::CellGrid before = console::Video();
  LoadScreen(
      {"Help", "ABCDEFGHIJKL", "", "", "Today", "", "List", "", "More Keys", "Save and Quit"},
      "\x1b\x00\x00");
  // The index counts from 0, so 1 highlights F2: its label stays normal, while the blank after it
  // and the 12 name cells change.
  TheSession().highlighted_key = 1;
  ShowFunctionKeyBar();

  EXPECT_EQ(Text(22, 2, 76),
            "F1 Help        F2 ABCDEFGHIJKLF3             F4             F5 Today       ");
  EXPECT_EQ(Attributes(22, 2, 76),
            "nnnnnnnnnnnnnnn"
            "nnhhhhhhhhhhhhh"
            "nnnnnnnnnnnnnnn"
            "nnnnnnnnnnnnnnn"
            "nnnnnnnnnnnnnnn");
  // F10's name is one character longer, so its slot ends at column 77.
  EXPECT_EQ(Text(23, 2, 77),
            "F6             F7 List        F8             F9 More Keys   F10 Save and Qui");
  // F10 starts at 2 + 4 * 15 = 62 and takes 3 label cells, a blank and 12 name cells, which cuts
  // the final "t" of its name.
  EXPECT_EQ(Attributes(23, 62, 77), std::string(16, 'n'));
  struct Kept {
    int row, column;
  };
  // Column 77 is listed for row 22 only, since F10 writes there on row 23.
  for (Kept k :
       {Kept{22, 0}, {22, 1}, {22, 77}, {22, 78}, {22, 79}, {23, 0}, {23, 1}, {23, 78}, {23, 79}}) {
    EXPECT_EQ(console::Video().Get(k.row, k.column), before.Get(k.row, k.column))
        << k.row << "," << k.column;
  }
}

TEST_F(FunctionKeyBarTest, WithoutAScreenClearsColumns1To78) {
  for (bool empty_block : {false, true}) {
    SetUp();
    if (empty_block) {
      LoadScreen({}, "");
      EncodeFixed16(*TheSession().screen_block, 0);  // record length 0: nothing loaded
    }
    // The pattern goes in after the setup, so blanks found later must come from the bar itself.
    FillPattern();
    const console::CellGrid before = console::Video();
    ShowFunctionKeyBar();
    for (int row : {22, 23}) {
      EXPECT_EQ(Text(row, 1, 78), std::string(78, ' ')) << empty_block;
      EXPECT_EQ(Attributes(row, 1, 78), std::string(78, 'w')) << empty_block;
      EXPECT_EQ(console::Video().Get(row, 0), before.Get(row, 0)) << empty_block;
      EXPECT_EQ(console::Video().Get(row, 79), before.Get(row, 79)) << empty_block;
    }
    EXPECT_EQ(console::Video().Get(21, 5), before.Get(21, 5));
    EXPECT_EQ(console::Video().Get(24, 5), before.Get(24, 5));
  }
}

}  // namespace
}  // namespace ov::ui
