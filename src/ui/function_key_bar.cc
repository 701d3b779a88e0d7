#include "ui/function_key_bar.h"

#include <cstdio>
#include <string>

#include "platform/console/console.h"
#include "session/session.h"
#include "ui/attributes.h"
#include "ui/screen_block.h"
#include "ui/screen_writer.h"

namespace ov::ui {

namespace {

constexpr int kBarRow = 22;
constexpr int kSlotsPerRow = 5;
constexpr int kSlotWidth = 15;
constexpr int kFirstSlotColumn = 2;

}  // namespace

void ShowFunctionKeyBar() {
  const ConstByteSpan block = CurrentScreenBlock();
  if (block.empty()) {
    ClearFunctionKeyBar();
    return;
  }
  const Session& session = TheSession();
  console::CellGrid& grid = console::Video();
  for (int i = 0; i < kScreenKeys; ++i) {
    const int row = kBarRow + i / kSlotsPerRow;
    const int column = (i % kSlotsPerRow) * kSlotWidth + kFirstSlotColumn;
    char name[8];
    std::snprintf(name, sizeof name, "F%d", i + 1);
    char label[16];
    std::snprintf(label, sizeof label, " %-12.12s", KeyLabel(block, i).c_str());
    const int label_colour =
        i == session.highlighted_key ? session.colours.highlight : session.colours.normal;
    const std::string_view name_text(name);
    WriteCells(grid, row, column, name_text, TextAttribute(session.colours.normal));
    WriteCells(grid, row, column + static_cast<int>(name_text.size()), label,
               TextAttribute(label_colour));
  }
}

void ClearFunctionKeyBar() { ClearRect(kBarRow, 1, kBarRow + 1, console::kColumns - 2); }

}  // namespace ov::ui
