// Saved regions: a rectangle of the screen copied off screen so that a window drawn over it
// can be taken away again. Screens nest by saving what they cover before they draw and
// restoring it when they close.

#ifndef OV_UI_REGION_H_
#define OV_UI_REGION_H_

#include <memory>
#include <vector>

#include "platform/console/cell_grid.h"

namespace ov::ui {

// The cells of a rectangle and where they came from. Made only by SaveRegion; freed by
// RestoreRegion or, unrestored, by its owner dropping it.
class SavedRegion {
 public:
  int column() const { return column_; }
  int row() const { return row_; }
  int height() const { return height_; }
  int width() const { return width_; }

 private:
  friend std::unique_ptr<SavedRegion> SaveRegion(int, int, int, int);
  friend void RestoreRegion(std::unique_ptr<SavedRegion>);

  SavedRegion(int column, int row, int height, int width)
      : column_(column), row_(row), height_(height), width_(width) {}

  int column_, row_, height_, width_;
  std::vector<console::Cell> cells_;  // height rows of width cells, row by row
};

// Copies the screen rectangle of `height` rows and `width` columns whose top left cell is
// (row, column); parts outside the screen are kept as blank cells and not restored.
// Returns null when memory is exhausted: the caller then shows message 30 and does not open
// the window it was about to draw.
std::unique_ptr<SavedRegion> SaveRegion(int column, int row, int height, int width);

// Copies the saved cells back to their place on the screen and frees the region.
// A null region does nothing.
void RestoreRegion(std::unique_ptr<SavedRegion> region);

}  // namespace ov::ui

#endif  // OV_UI_REGION_H_
