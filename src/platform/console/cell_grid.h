// The screen as video memory: 80 x 25 cells, rows and columns counted from 0. A cell is a
// character byte (code page 437) and an attribute byte (foreground bits 0-3, background bits
// 4-6, blink bit 7). Reads outside the grid give the blank cell; writes outside are ignored.

#ifndef OV_PLATFORM_CONSOLE_CELL_GRID_H_
#define OV_PLATFORM_CONSOLE_CELL_GRID_H_

#include <array>
#include <cstdint>
#include <string>

namespace ov::console {

constexpr int kRows = 25;
constexpr int kColumns = 80;

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 7;
  friend bool operator==(const Cell&, const Cell&) = default;
};

constexpr Cell kBlankCell{};

class CellGrid {
 public:
  CellGrid() { cells_.fill(kBlankCell); }

  static bool Inside(int row, int column) {
    return row >= 0 && row < kRows && column >= 0 && column < kColumns;
  }

  Cell Get(int row, int column) const {
    return Inside(row, column) ? cells_[row * kColumns + column] : kBlankCell;
  }
  void Set(int row, int column, Cell cell) {
    if (Inside(row, column)) cells_[row * kColumns + column] = cell;
  }

  // The screen as 25 lines of 80 UTF-8 characters (code page 437 mapped to Unicode: NUL
  // shows as a blank, the other control codes as their glyphs), each followed by "\n".
  std::string Text() const;
  // One row as UTF-8, without a line end.
  std::string RowText(int row) const;

  friend bool operator==(const CellGrid&, const CellGrid&) = default;

 private:
  std::array<Cell, kRows * kColumns> cells_;
};

}  // namespace ov::console

#endif  // OV_PLATFORM_CONSOLE_CELL_GRID_H_
