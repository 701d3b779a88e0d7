#include "platform/console/cell_grid.h"

#include "platform/console/cp437.h"

namespace ov::console {

std::string CellGrid::RowText(int row) const {
  std::string line;
  for (int column = 0; column < kColumns; ++column)
    AppendUtf8(line, Cp437ToUnicode(Get(row, column).character));
  return line;
}

std::string CellGrid::Text() const {
  std::string text;
  for (int row = 0; row < kRows; ++row) text += RowText(row) + "\n";
  return text;
}

}  // namespace ov::console
