#include "forms/list_editor.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "forms/code_list_label.h"
#include "forms/editors.h"
#include "forms/field_entry_checks.h"
#include "forms/field_entry_edit.h"
#include "forms/field_entry_format.h"
#include "forms/field_types.h"
#include "forms/screen_keys.h"
#include "messages/messages.h"
#include "platform/console/console.h"
#include "session/session.h"
#include "ui/attributes.h"
#include "ui/boxes.h"
#include "ui/function_key_bar.h"
#include "ui/region.h"
#include "ui/screen_scope.h"
#include "ui/screen_writer.h"

namespace ov::forms {

namespace {

using console::KeyCode;

constexpr int kTopRow = 4;
constexpr int kMessageRows = 22;

// The keys the two editors label while open.
const ScreenKeys kRepeatedFieldKeys = {
    {.key = console::FunctionKey(2), .label = "Delete Field"},
    {.key = console::FunctionKey(4), .label = "Insert Field"},
    {.key = console::kKeyF10, .label = "Exit"},
};
const ScreenKeys kLineListKeys = {{.key = console::kKeyF10, .label = "Exit"}};

std::uint8_t FieldAttribute() { return ui::CellAttribute(TheSession().colours.highlight); }

// Shows line 0 of the field at its own place, with the description of a code lookup.
void ShowAtPlace(const FieldEntry& entry, const RecordBuffers& buffers) {
  const ConstByteSpan value = entry.Value(buffers);
  if (value.empty()) return;
  ui::WriteCells(console::Video(), entry.Row(), entry.Column(), FormatField(entry, value),
                 FieldAttribute());
  if (entry.HasLookup()) LookupCode(entry, value, FieldAttribute(), console::Video());
}

// The window's column: 42, or 3 when the field is right of column 39, moved left so that the
// frame ends by column 78.
int WindowColumn(int field_column, int width) {
  const int column = field_column > 39 ? 3 : 42;
  return std::max(2, std::min(column, console::kColumns - 3 - width));
}

// The entry the repeated-field editor edits each line with: the field's fixed part without
// its default value (editing does not use it), with the window length given, and its check
// data, whose description place is set per line.
class LineEntry {
 public:
  LineEntry(const FieldEntry& field, int window_length) {
    const ConstByteSpan fixed = field.bytes().first(ui::kEntryFixedSize);
    const ConstByteSpan check = field.CheckData();
    bytes_.assign(fixed.begin(), fixed.end());
    bytes_.insert(bytes_.end(), check.begin(), check.end());
    layout::PutWord(bytes_, ui::EntryField("length"), static_cast<std::uint16_t>(bytes_.size()));
    layout::PutByte(bytes_, ui::EntryField("has default"), 0);
    layout::PutByte(bytes_, ui::EntryField("window length"), static_cast<Byte>(window_length));
  }

  FieldEntry entry() const { return FieldEntry(bytes_); }

  // Shows descriptions at (row, column) of the window.
  void SetDescriptionPlace(int row, int column) {
    using code_lookup_layout::kCodeLookupFields;
    if (!entry().Lookup()) return;
    const ByteSpan check = ByteSpan(bytes_).subspan(ui::kEntryFixedSize);
    layout::PutByte(check, layout::Named(kCodeLookupFields, "description row"),
                    static_cast<Byte>(row));
    layout::PutByte(check, layout::Named(kCodeLookupFields, "description column"),
                    static_cast<Byte>(column));
  }

 private:
  std::vector<Byte> bytes_;
};

}  // namespace

KeyCode RepeatedFieldEditor(const FieldEntry& field, const RecordBuffers& buffers) {
  // The lines that lie inside their buffer.
  std::vector<ByteSpan> values;
  for (int line = 0; line < field.Lines(); ++line) {
    const ByteSpan value = field.Value(buffers, line);
    if (value.empty()) break;
    values.push_back(value);
  }
  const int lines = static_cast<int>(values.size());
  if (lines == 0) return console::kKeyEnter;

  const ui::ScreenScope labels;
  PutKeyLabels(kRepeatedFieldKeys);

  const bool wide_text = (field.Type() == kAlpha || field.Type() == kAlphaUpper) &&
                         field.DataWidth() > field.WindowLength();
  LineEntry line_entry(field, wide_text ? field.DataWidth() : field.WindowLength());
  const int value_width = static_cast<int>(FormatField(line_entry.entry(), values[0]).size());
  int width = value_width;
  if (const std::optional<CodeLookup> lookup = field.Lookup()) {
    width += lookup->description_length < 20 ? 21 : lookup->description_length + 1;
    SetF7Label(*lookup);
  }
  const std::string title = field.Name();
  width = std::max(width, static_cast<int>(title.size()));
  const int column = WindowColumn(field.Column(), width);

  std::unique_ptr<ui::SavedRegion> window =
      ui::SaveRegion(column - 2, kTopRow - 1, lines + 2, width + 4);
  if (window == nullptr) {
    messages::Ask(messages::kMessageNoMemory);
    return console::kKeyEnter;
  }
  ui::LineBox(column, kTopRow, lines, width, title);
  for (int line = 0; line < lines; ++line) {
    line_entry.SetDescriptionPlace(kTopRow + line, column + value_width + 1);
    const FieldEntry entry = line_entry.entry();
    ui::WriteCells(console::Video(), kTopRow + line, column, FormatField(entry, values[line]),
                   FieldAttribute());
    if (entry.HasLookup()) LookupCode(entry, values[line], FieldAttribute(), console::Video());
  }
  std::unique_ptr<ui::SavedRegion> message_rows =
      ui::SaveRegion(0, kMessageRows, 2, console::kColumns);
  ui::ShowFunctionKeyBar();

  const std::uint8_t clear = static_cast<std::uint8_t>(TheSession().colours.window_attribute);
  const int bottom = kTopRow + lines - 1;
  int i = 0;
  KeyCode key;
  while (true) {
    line_entry.SetDescriptionPlace(kTopRow + i, column + value_width + 1);
    key = EditField(line_entry.entry(), buffers, kTopRow + i, column, i);
    if (key == console::kKeyEsc || key == console::kKeyF10 || key == console::kKeyPgDn) {
      key = console::kKeyEnter;
      break;
    }
    if (key == console::FunctionKey(2)) {
      for (int line = i; line + 1 < lines; ++line) {
        std::copy(values[line + 1].begin(), values[line + 1].end(), values[line].begin());
      }
      std::fill(values[lines - 1].begin(), values[lines - 1].end(), 0);
      ui::ScrollUp(1, kTopRow + i, bottom, column, column + width - 1, clear);
      continue;
    }
    if (key == console::FunctionKey(4)) {
      for (int line = lines - 1; line > i; --line) {
        std::copy(values[line - 1].begin(), values[line - 1].end(), values[line].begin());
      }
      std::fill(values[i].begin(), values[i].end(), 0);
      ui::ScrollDown(1, kTopRow + i, bottom, column, column + width - 1, clear);
      continue;
    }
    if (key == console::kKeyHome) {
      i = 0;
    } else if (key == console::kKeyEnd) {
      i = lines - 1;
    } else if (key == console::kKeyUp || key == console::kKeyLeft || key == console::kKeyShiftTab) {
      if (i == 0) break;
      --i;
    } else if (key == console::kKeyPgUp) {
      key = console::kKeyUp;
      break;
    } else if (key == console::kKeyDown) {
      if (i == lines - 1) break;
      ++i;
    } else if (key == console::kKeyTab && i == 0) {
      break;
    } else if (key != 0) {
      i = (i + 1) % lines;
    }
  }

  ui::RestoreRegion(std::move(message_rows));
  ui::RestoreRegion(std::move(window));
  ShowAtPlace(field, buffers);
  return key;
}

KeyCode LineListEditor(const FieldEntry& field, const RecordBuffers& buffers) {
  const ByteSpan value = field.Value(buffers);
  const int lines = std::max(field.Lines(), 1);
  const int width = field.Length();
  if (value.empty() || width == 0) return console::kKeyEnter;

  const ui::ScreenScope labels;
  ClearKeyLabels();
  PutKeyLabels(kLineListKeys);
  const int column = width == 76 ? 2 : 3;
  std::unique_ptr<ui::SavedRegion> window =
      ui::SaveRegion(column - 2, kTopRow - 1, lines + 2, width + 4);
  if (window == nullptr) {
    messages::Ask(messages::kMessageNoMemory);
    return console::kKeyEnter;
  }
  ui::LineBox(column, kTopRow, lines, width, "");
  ui::WriteTextAt(kTopRow - 1, column, TheSession().colours.label, field.Name());
  for (int line = 0; line < lines; ++line) {
    std::string text = GetText(ConstByteSpan(value).subspan(line * width, width));
    text.resize(width, ' ');
    ui::WriteCells(console::Video(), kTopRow + line, column, text, FieldAttribute());
  }
  std::unique_ptr<ui::SavedRegion> message_rows =
      ui::SaveRegion(0, kMessageRows, 2, console::kColumns);
  ui::ShowFunctionKeyBar();

  KeyCode key = EditTextBlock(value, kTopRow, column, lines, width);
  if (key == console::FunctionKey(2) || key == console::kKeyEsc || key == console::kKeyF10) {
    key = console::kKeyEnter;
  }
  ui::RestoreRegion(std::move(message_rows));
  ui::RestoreRegion(std::move(window));
  ShowAtPlace(field, buffers);
  return key;
}

}  // namespace ov::forms
