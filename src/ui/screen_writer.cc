#include "ui/screen_writer.h"

#include <algorithm>

#include "session/session.h"
#include "ui/attributes.h"

namespace ov::ui {

namespace {

using console::Cell;
using console::CellGrid;
using console::kColumns;
using console::kRows;

constexpr int kCells = kRows * kColumns;

// Writes text from a cell index of video memory; returns the index after the last character.
int WriteRun(CellGrid& grid, int start, std::string_view text, std::uint8_t attribute) {
  int index = start;
  for (char c : text) {
    if (index >= 0 && index < kCells) {
      grid.Set(index / kColumns, index % kColumns, Cell{static_cast<std::uint8_t>(c), attribute});
    }
    ++index;
  }
  return index;
}

// Scrolls the rectangle, clipped to the screen, by `lines` rows up or down, filling the rows
// that come in with blanks.
void Scroll(int lines, int top, int bottom, int left, int right, std::uint8_t attribute, bool up) {
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, kRows - 1);
  right = std::min(right, kColumns - 1);
  if (top > bottom || left > right) return;
  const int height = bottom - top + 1;
  if (lines <= 0 || lines > height) lines = height;

  CellGrid& grid = console::Video();
  const Cell blank{' ', attribute};
  for (int i = 0; i < height; ++i) {
    // Scrolling up fills from the top row down; scrolling down from the bottom row up, so
    // that no source row is overwritten before it is copied.
    const int row = up ? top + i : bottom - i;
    const int source = up ? row + lines : row - lines;
    const bool inside = up ? source <= bottom : source >= top;
    for (int column = left; column <= right; ++column) {
      grid.Set(row, column, inside ? grid.Get(source, column) : blank);
    }
  }
}

}  // namespace

void WriteTextAt(int row, int column, int foreground, std::string_view text) {
  const int end =
      WriteRun(console::Video(), row * kColumns + column, text, TextAttribute(foreground));
  const int cursor = std::clamp(end, 0, kCells - 1);
  SetCursor(cursor / kColumns, cursor % kColumns);
}

void WriteCells(CellGrid& grid, int row, int column, std::string_view text,
                std::uint8_t attribute) {
  WriteRun(grid, row * kColumns + column, text, attribute);
}

void ScrollUp(int lines, int top, int bottom, int left, int right, std::uint8_t attribute) {
  Scroll(lines, top, bottom, left, right, attribute, true);
}

void ScrollDown(int lines, int top, int bottom, int left, int right, std::uint8_t attribute) {
  Scroll(lines, top, bottom, left, right, attribute, false);
}

void ClearRect(int top, int left, int bottom, int right) {
  ScrollUp(0, top, bottom, left, right,
           static_cast<std::uint8_t>(TheSession().colours.window_attribute));
}

}  // namespace ov::ui
