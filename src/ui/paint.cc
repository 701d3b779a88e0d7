#include "ui/paint.h"

#include "platform/console/console.h"
#include "session/session.h"
#include "ui/attributes.h"
#include "ui/field_entry_layout.h"
#include "ui/function_key_bar.h"
#include "ui/screen_block.h"
#include "ui/screen_writer.h"

namespace ov::ui {

namespace {

constexpr std::uint8_t kPositionMark = 27;
constexpr char kScrollMark = 16;
constexpr int kTypePhoneNumber = 11;

constexpr int kFormTop = 4;
constexpr int kFormBottom = 20;

}  // namespace

void PaintText(console::CellGrid& grid, ConstByteSpan painted_text, std::uint8_t attribute) {
  int position = 0;  // cell index in video memory
  for (std::size_t i = 0; i < painted_text.size() && painted_text[i] != 0; ++i) {
    if (painted_text[i] == kPositionMark) {
      if (painted_text.size() - i < 3) return;
      position = painted_text[i + 2] * console::kColumns + painted_text[i + 1];
      i += 2;
      continue;
    }
    grid.Set(position / console::kColumns, position % console::kColumns,
             {painted_text[i], attribute});
    ++position;
  }
}

void PaintScreen() {
  const Session& session = TheSession();
  console::CellGrid& grid = console::Video();
  const console::Cell empty{0, static_cast<std::uint8_t>(session.colours.window_attribute)};
  for (int row = kFormTop; row <= kFormBottom; ++row) {
    for (int column = 1; column <= console::kColumns - 2; ++column) grid.Set(row, column, empty);
  }

  const ConstByteSpan block = CurrentScreenBlock();
  if (!block.empty()) {
    PaintText(grid, block.subspan(kScreenPaintedText), CellAttribute(session.colours.label));
    for (ConstByteSpan entry : FieldEntries(block)) {
      const int window = layout::GetByte(entry, EntryField("window length"));
      const int column = layout::GetByte(entry, EntryField("column")) + window;
      if (window < layout::GetByte(entry, EntryField("data width")) &&
          layout::GetByte(entry, EntryField("type")) != kTypePhoneNumber &&
          column < console::kColumns - 1) {
        WriteTextAt(layout::GetByte(entry, EntryField("row")), column, session.colours.label,
                    std::string_view(&kScrollMark, 1));
      }
    }
  }
  ShowFunctionKeyBar();
}

}  // namespace ov::ui
