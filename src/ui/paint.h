// Painting: painted text (the fixed text of screens and help pages) and whole screens.

#ifndef OV_UI_PAINT_H_
#define OV_UI_PAINT_H_

#include <cstdint>

#include "platform/coding.h"
#include "platform/console/cell_grid.h"

namespace ov::ui {

// Painted text is a byte string: ESC (27) followed by a column byte and a row byte sets the
// position; every other byte is a character placed there with `attribute`, after which the
// column advances (past column 79 to the next row, as in video memory). A NUL or the end of
// the span ends it. Text before the first position sequence starts at (0, 0).
void PaintText(console::CellGrid& grid, ConstByteSpan painted_text, std::uint8_t attribute);

// Draws the current screen: clears the form area (rows 4-20, columns 1-78) to character 0 in
// the window attribute, paints the screen's text in (window attribute | label colour), marks
// each field whose value scrolls (window length below data width, not a Phone Number, and
// column + window length below 79) with character 16 just after its window in the label
// colour, and shows the function-key bar.
void PaintScreen();

}  // namespace ov::ui

#endif  // OV_UI_PAINT_H_
