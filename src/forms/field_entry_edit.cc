#include "forms/field_entry_edit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "forms/code_list.h"
#include "forms/editors.h"
#include "forms/field_entry_checks.h"
#include "forms/field_entry_format.h"
#include "forms/field_types.h"
#include "forms/screen_keys.h"
#include "messages/help.h"
#include "platform/console/console.h"
#include "session/session.h"
#include "ui/attributes.h"
#include "ui/screen_block.h"
#include "ui/screen_writer.h"
#include "ui/text.h"

namespace ov::forms {

namespace {

using console::KeyCode;

constexpr layout::Field kNumber{"number", 0, 8, layout::Kind::kDouble};
constexpr int kPhoneTextLength = 20;

// Edits a binary number as a double: truncated back and held to [low, high].
KeyCode EditWhole(double& number, int row, int column, int digits, double low, double high) {
  const KeyCode key = EditNumber(number, row, column, digits, 0);
  number = std::trunc(std::clamp(number, low, high));
  return key;
}

char TextKind(int type) {
  switch (type) {
    case kAlphaUpper:
      return 'A';
    case kCoded:
      return 'c';
    case kCodedUpper:
      return 'C';
    case kZoned:
      return 'Z';
    default:
      return 'a';
  }
}

// One pass of the editor of the field's type.
KeyCode EditValue(const FieldEntry& entry, ByteSpan value, int row, int column) {
  const bool echo = entry.InputFlag() < 2;
  switch (entry.Type()) {
    case kInteger: {
      double number = DecodeSigned16(value);
      const KeyCode key = EditWhole(number, row, column, entry.WindowLength(), -32768, 32767);
      EncodeFixed16(value, static_cast<std::uint16_t>(static_cast<std::int16_t>(number)));
      return key;
    }
    case kTinyInteger: {
      double number = value[0];
      const KeyCode key = EditWhole(number, row, column, entry.WindowLength(), 0, 255);
      value[0] = static_cast<Byte>(number);
      return key;
    }
    case kNumeric:
    case kDollar:
    case kPercent: {
      double number = layout::GetDouble(value, kNumber);
      const KeyCode key = EditNumber(number, row, column, entry.WindowLength(), entry.Decimals());
      layout::PutDouble(value, kNumber, number);
      return key;
    }
    case kDate:
      return EditDate(value, row, column);
    case kTime:
      return EditTime(value, row, column);
    case kPhone:
      return EditPhone(value, row, column);
    case kIntlPhone:
    case kIntlPhoneTyped:
      return EditFixedText(value.first(kPhoneTextLength), row, column, 'A', "", echo);
    case kTextBlock:
      return EditTextBlock(value, row, column, std::max(entry.Lines(), 1), entry.Length());
    case kLogical:
      return EditText(value, row, column, std::clamp<int>(entry.WindowLength(), 1, value.size()),
                      'C', " YN", echo);
    default:
      return EditText(value, row, column, std::clamp<int>(entry.WindowLength(), 1, value.size()),
                      TextKind(entry.Type()), "", echo);
  }
}

}  // namespace

KeyCode EditField(const FieldEntry& entry, const RecordBuffers& buffers, int row, int column,
                  int line, std::string_view help_id) {
  const ByteSpan value = entry.Value(buffers, line);
  if (value.empty()) return console::kKeyEnter;
  while (true) {
    KeyCode key = EditValue(entry, value, row, column);
    if (key == console::kKeyF1) {
      messages::ShowHelp(help_id.empty() ? entry.HelpId() : std::string(help_id));
      continue;
    }
    if (const std::string key_help = ShiftKeyHelpId(key); !key_help.empty()) {
      messages::ShowHelp(key_help);
      continue;
    }
    if (key == console::kKeyEsc || key == console::FunctionKey(2)) return key;
    if (key == console::FunctionKey(7) && entry.HasLookup()) {
      const std::optional<CodeLookup> lookup = entry.Lookup();
      const CodeListResult list =
          lookup ? CodeList(*lookup, value, entry.WindowLength(), entry.Name()) : CodeListResult{};
      if (!list.shown) continue;
      ui::WriteCells(console::Video(), row, column, FormatField(entry, value),
                     ui::CellAttribute(TheSession().colours.highlight));
      key = list.key;
    }
    if (CheckField(entry, value)) return key;
  }
}

}  // namespace ov::forms
