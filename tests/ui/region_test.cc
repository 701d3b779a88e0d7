#include "ui/region.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "ui/boxes.h"
#include "ui/screen_writer.h"

namespace ov::ui {
namespace {

using RegionTest = ScreenTest;

TEST_F(RegionTest, RestoreBringsBackExactlyTheSavedCells) {
  struct Case {
    int column, row, height, width;
  };
  const Case cases[] = {
      {8, 4, 6, 20},    // inside the screen
      {0, 0, 25, 80},   // the whole screen
      {0, 22, 2, 80},   // full-width rows
      {-2, -1, 4, 10},  // partly off the top left corner
      {75, 23, 5, 10},  // partly off the bottom right corner
  };
  for (const Case& c : cases) {
    FillPattern();
    const console::CellGrid before = console::Video();
    std::unique_ptr<SavedRegion> region = SaveRegion(c.column, c.row, c.height, c.width);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->column(), c.column);
    EXPECT_EQ(region->row(), c.row);
    EXPECT_EQ(region->height(), c.height);
    EXPECT_EQ(region->width(), c.width);

    // Draw over the region and a bit beyond, then change the cells around it back.
    ClearRect(c.row - 1, c.column - 1, c.row + c.height, c.column + c.width);
    RestoreRegion(std::move(region));
    for (int row = c.row; row < c.row + c.height; ++row) {
      for (int column = c.column; column < c.column + c.width; ++column) {
        if (!console::CellGrid::Inside(row, column)) continue;
        ASSERT_EQ(console::Video().Get(row, column), before.Get(row, column))
            << c.column << "," << c.row << " at " << row << "," << column;
      }
    }
    // Around the region the drawing stays.
    if (console::CellGrid::Inside(c.row - 1, c.column - 1)) {
      EXPECT_EQ(console::Video().Get(c.row - 1, c.column - 1).attribute, kWindowAttribute);
    }
  }
}

TEST_F(RegionTest, SavingTheBoxAreaUndoesABox) {
  FillPattern();
  const console::CellGrid before = console::Video();
  std::unique_ptr<SavedRegion> region = SaveRegion(10 - 2, 5 - 1, 3 + 2, 20 + 4);
  ASSERT_NE(region, nullptr);
  BlockBox(10, 5, 3, 20, "Title");
  EXPECT_NE(console::Video(), before);
  RestoreRegion(std::move(region));
  EXPECT_EQ(console::Video(), before);
}

}  // namespace
}  // namespace ov::ui
