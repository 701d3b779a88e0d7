#include "ui/region.h"

#include <algorithm>
#include <new>

#include "platform/console/console.h"

namespace ov::ui {

std::unique_ptr<SavedRegion> SaveRegion(int column, int row, int height, int width) {
  height = std::max(height, 0);
  width = std::max(width, 0);
  try {
    std::unique_ptr<SavedRegion> region(new SavedRegion(column, row, height, width));
    region->cells_.reserve(static_cast<std::size_t>(height) * width);
    const console::CellGrid& grid = console::Video();
    for (int r = 0; r < height; ++r) {
      for (int c = 0; c < width; ++c) region->cells_.push_back(grid.Get(row + r, column + c));
    }
    return region;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void RestoreRegion(std::unique_ptr<SavedRegion> region) {
  if (region == nullptr) return;
  console::CellGrid& grid = console::Video();
  const console::Cell* cell = region->cells_.data();
  for (int r = 0; r < region->height_; ++r) {
    for (int c = 0; c < region->width_; ++c) {
      grid.Set(region->row_ + r, region->column_ + c, *cell++);
    }
  }
}

}  // namespace ov::ui
