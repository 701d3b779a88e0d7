// Framed windows. A box draws over the screen; a caller that wants the old contents back saves
// the region (column - 2, row - 1, lines + 2 rows, width + 4 columns) before and restores it
// after.

#ifndef OV_UI_BOXES_H_
#define OV_UI_BOXES_H_

#include <string_view>

namespace ov::ui {

// A window whose inside is rows row ... row + lines - 1, columns column ... column + width - 1,
// cleared to the window attribute, in a frame of half blocks one row above and below and two
// columns either side, in (window attribute | label colour). A non-empty title (its first 15
// characters, trimmed right, between two blanks) is set into the top row, starting
// (width - its length) / 2 cells from the frame's outer left edge.
void BlockBox(int column, int row, int lines, int width, std::string_view title);

// The same with a single-line frame in (window attribute | normal colour). A title longer
// than the width widens the box to the title's length + 4.
void LineBox(int column, int row, int lines, int width, std::string_view title);

}  // namespace ov::ui

#endif  // OV_UI_BOXES_H_
