// Text output, scrolling and clearing on the screen (the console's video grid).
//
// Video memory is one run of 80 x 25 cells, so text that passes column 79 goes on at column 0
// of the next row; cells that would fall outside the screen are dropped.

#ifndef OV_UI_SCREEN_WRITER_H_
#define OV_UI_SCREEN_WRITER_H_

#include <cstdint>
#include <string_view>

#include "platform/console/cell_grid.h"
#include "platform/console/console.h"

namespace ov::ui {

// Moves the hardware cursor.
using console::SetCursor;

// Writes text from (row, column) with TextAttribute(foreground) and leaves the cursor after
// the last character (on the last cell of the screen when the text runs past it).
void WriteTextAt(int row, int column, int foreground, std::string_view text);

// Writes text into the cells of a grid (the screen or an off-screen copy) from (row, column)
// with the given attribute byte, as a direct write into video memory: the cursor stays.
// Callers pass CellAttribute(foreground) for the cells the kit writes directly.
void WriteCells(console::CellGrid& grid, int row, int column, std::string_view text,
                std::uint8_t attribute);

// Scrolls the rectangle rows top..bottom, columns left..right (inclusive, clipped to the
// screen) up or down by `lines`; the rows that come in are blanks in `attribute`. As with the
// BIOS, lines 0 (or lines not smaller than the height) clears the whole rectangle.
void ScrollUp(int lines, int top, int bottom, int left, int right, std::uint8_t attribute);
void ScrollDown(int lines, int top, int bottom, int left, int right, std::uint8_t attribute);

// Clears rows top..bottom, columns left..right to blanks in the window attribute.
void ClearRect(int top, int left, int bottom, int right);

}  // namespace ov::ui

#endif  // OV_UI_SCREEN_WRITER_H_
