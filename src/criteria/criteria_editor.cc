#include "criteria/criteria_editor.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "criteria/compile.h"
#include "dictionary/pick_field.h"
#include "forms/editors.h"
#include "forms/field_types.h"
#include "forms/formats.h"
#include "messages/help.h"
#include "platform/console/keys.h"
#include "records/record_number.h"
#include "session/session.h"
#include "ui/screen_writer.h"

namespace ov::criteria {
namespace {

using console::KeyCode;

constexpr int kExpressionRow = 4;
constexpr int kFirstRow = 6;
constexpr int kShownLines = 15;
constexpr int kFieldColumn = 4, kNameColumn = 8, kOperatorColumn = 25, kValueColumn = 29;
constexpr int kRecordNumberField = 21;
constexpr KeyCode kKeyF2 = 0x3C00, kKeyF3 = 0x3D00, kKeyF4 = 0x3E00, kKeyF5 = 0x3F00,
                  kKeyF7 = 0x4100;
constexpr layout::Field kDouble{"v", 0, 8, layout::Kind::kDouble};

enum Column { kField, kOperator, kValue };

class Editor {
 public:
  Editor(Criteria& criteria, const records::DictionaryBlock& dictionary, bool named)
      : c_(criteria), dictionary_(dictionary), named_(named) {}

  EditorEnd Run() {
    ui::ClearRect(4, 1, 20, 78);
    ui::WriteTextAt(kExpressionRow, 2, TheSession().colours.label, "Criteria:");
    ui::WriteTextAt(5, 2, TheSession().colours.label, "   Field                Op  Value");
    for (;;) {
      ShowLines();
      const KeyCode key = line_ < 0 ? EditExpression() : EditColumn();
      switch (key) {
        case console::kKeyEsc:
          return EditorEnd::kCancelled;
        case kKeyF3:
        case console::kKeyF10: {
          std::string compiled;
          if (CompileCriteria(c_.expression, &compiled)) return EditorEnd::kChecked;
          break;
        }
        case kKeyF5:
          if (named_) return EditorEnd::kNamed;
          break;
        case kKeyF2:
          if (line_ < 0) {
            c_ = Criteria{};
            c_.expression.fill(' ');
            c_.classes.fill(' ');
          } else {
            std::move(c_.conditions.begin() + line_ + 1, c_.conditions.end(),
                      c_.conditions.begin() + line_);
            c_.conditions.back() = Condition{};
          }
          break;
        case kKeyF4:
          if (line_ >= 0) {
            std::move_backward(c_.conditions.begin() + line_, c_.conditions.end() - 1,
                               c_.conditions.end());
            c_.conditions[line_] = Condition{};
          }
          break;
        case console::kKeyF1:
          (void)messages::ShowHelp(line_ < 0 || column_ == kValue ? "FL-067"
                                   : column_ == kField            ? "FL-068"
                                                                  : "FL-034");
          break;
        case console::kKeyUp:
          if (line_ >= 0) --line_;
          break;
        case console::kKeyDown:
          if (line_ < kConditions - 1) ++line_;
          break;
        case console::kKeyLeft:
        case console::kKeyShiftTab:
          Back();
          break;
        case kKeyF7:
          Choose();
          break;
        default:  // Enter, Tab, Right and typing past the end
          Forward();
          break;
      }
    }
  }

 private:
  records::FieldEntry EntryOf(int field) const {
    if (field <= 0 || field >= records::FieldCount(dictionary_)) return {};
    return records::EntryAt(dictionary_, field);
  }
  bool Known(int field) const {
    return field >= kFirstActivityFieldShown &&
           EntryOf(field).name.find_first_not_of(' ') != std::string::npos;
  }
  static constexpr int kFirstActivityFieldShown = records::kFirstActivityField;

  int Row(int line) const { return kFirstRow + line - top_; }

  std::string ValueText(const Condition& k) const {
    const records::FieldEntry e = EntryOf(k.field);
    const ConstByteSpan v(k.value);
    switch (e.type) {
      case forms::kInteger:
      case forms::kNumeric:
      case forms::kDollar:
      case forms::kPercent:
      case forms::kTinyInteger:
        return forms::FormatNumber(std::max(e.length, 1), e.decimals,
                                   layout::GetDouble(v, kDouble));
      case forms::kDate:
        return v[0] == '?' ? std::string(v.begin(), v.begin() + 8) : forms::FormatDate(v.first(8));
      case forms::kTime:
        return forms::FormatTime(v.first(4));
      default: {
        std::string t(v.begin(), v.end());
        for (char& ch : t) ch = ch == 0 ? ' ' : ch;
        return t;
      }
    }
  }

  void ShowLines() {
    const Session& s = TheSession();
    if (line_ >= 0) {
      if (line_ < top_) top_ = line_;
      if (line_ >= top_ + kShownLines) top_ = line_ - kShownLines + 1;
    }
    std::string expression(c_.expression.begin(), c_.expression.begin() + 66);
    for (char& ch : expression) ch = ch == 0 ? ' ' : ch;
    ui::WriteTextAt(kExpressionRow, 12, s.colours.highlight, expression);
    for (int line = top_; line < top_ + kShownLines; ++line) {
      const Condition& k = c_.conditions[line];
      char text[96];
      const std::string name = k.field == 0     ? ""
                               : Known(k.field) ? EntryOf(k.field).name
                                                : "Invalid Field #";
      std::snprintf(text, sizeof text, "%c %3d %-15.15s  %-2.2s  %-24.24s", 'A' + line, k.field,
                    name.c_str(), k.op.c_str(), k.field == 0 ? "" : ValueText(k).c_str());
      ui::ClearRect(Row(line), 2, Row(line), 78);
      ui::WriteTextAt(Row(line), 2, s.colours.normal, text);
    }
  }

  KeyCode EditExpression() {
    return forms::EditText(c_.expression, kExpressionRow, 12, 66, 'A', "", true);
  }

  KeyCode EditColumn() {
    Condition& k = c_.conditions[line_];
    const int row = Row(line_);
    if (column_ == kField) {
      double number = k.field;
      const KeyCode key = forms::EditNumber(number, row, kFieldColumn, 3, 0);
      const int field = static_cast<int>(number);
      if (field != k.field) {
        k.field = std::clamp(field, 0, 999);
        k.value.fill(forms::IsNumber(EntryOf(k.field).type) ? 0 : ' ');
        k.op.clear();
      }
      return key;
    }
    if (k.field == 0) return console::kKeyEnter;
    const records::FieldEntry e = EntryOf(k.field);
    if (column_ == kOperator) {
      std::array<Byte, 2> op{' ', ' '};
      std::copy_n(k.op.begin(), std::min<std::size_t>(2, k.op.size()), op.begin());
      for (;;) {
        const KeyCode key = forms::EditFixedText(op, row, kOperatorColumn, 'A', "", true);
        std::string text(op.begin(), op.end());
        if (text == "  ") text = forms::IsNumber(e.type) ? "EQ" : "PM";
        const bool offered = Offers(e.type, text);
        if (offered) k.op = text;
        if (offered || key == console::kKeyEsc || key == kKeyF7) return key;
      }
    }
    return EditValue(k, e, row);
  }

  // True when the type offers the operator.
  static bool Offers(int type, const std::string& op) {
    const std::size_t at = OperatorsFor(type).find(op + "/");
    return at != std::string_view::npos && at % 3 == 0;
  }

  KeyCode EditValue(Condition& k, const records::FieldEntry& e, int row) {
    const ByteSpan v(k.value);
    switch (e.type) {
      case forms::kLogical:
        return forms::EditFixedText(v.first(1), row, kValueColumn, 'C', "YN", true);
      case forms::kInteger:
      case forms::kNumeric:
      case forms::kDollar:
      case forms::kPercent:
      case forms::kTinyInteger: {
        double number = layout::GetDouble(v, kDouble);
        const KeyCode key =
            forms::EditNumber(number, row, kValueColumn, std::max(e.length, 1), e.decimals);
        std::fill(v.begin(), v.end(), 0);
        layout::PutDouble(v, kDouble, number);
        return key;
      }
      case forms::kDate:
        return forms::EditDate(v.first(8), row, kValueColumn);
      case forms::kTime:
        return forms::EditTime(v.first(4), row, kValueColumn);
      case forms::kPhone:
        return forms::EditPhone(v.first(20), row, kValueColumn);
      default: {
        const KeyCode key =
            forms::EditText(v, row, kValueColumn, static_cast<int>(kValueWidth), 'a', "", true);
        if (k.field == kRecordNumberField) records::NormaliseRecordNumber(v.first(10));
        return key;
      }
    }
  }

  void Choose() {
    if (line_ < 0) return;
    Condition& k = c_.conditions[line_];
    if (column_ == kField) {
      const int field = dictionary::PickField(dictionary_, records::kFirstActivityField,
                                              records::FieldCount(dictionary_), 0,
                                              records::kContactDictionaryFile, false);
      if (field != 0 && field != k.field) {
        k.field = field;
        k.value.fill(forms::IsNumber(EntryOf(field).type) ? 0 : ' ');
        k.op.clear();
      }
    } else if (column_ == kOperator && k.field != 0) {
      const std::string_view offered = OperatorsFor(EntryOf(k.field).type);
      const std::size_t at = offered.find(k.op + "/");
      const std::size_t next = Offers(EntryOf(k.field).type, k.op) ? (at + 3) % offered.size() : 0;
      k.op = std::string(offered.substr(next, 2));
    }
  }

  void Forward() {
    if (line_ < 0) {
      line_ = 0;
      column_ = kField;
    } else if (column_ == kValue || (column_ == kField && c_.conditions[line_].field == 0)) {
      if (line_ < kConditions - 1) ++line_;
      column_ = kField;
    } else {
      column_ = static_cast<Column>(column_ + 1);
    }
  }
  void Back() {
    if (line_ < 0) return;
    if (column_ == kField) {
      if (--line_ >= 0) column_ = kValue;
    } else {
      column_ = static_cast<Column>(column_ - 1);
    }
  }

  Criteria& c_;
  const records::DictionaryBlock& dictionary_;
  bool named_;
  int line_ = -1;  // -1: the expression
  Column column_ = kField;
  int top_ = 0;
};

}  // namespace

EditorEnd EditCriteria(Criteria& criteria, const records::DictionaryBlock& dictionary, bool named) {
  return Editor(criteria, dictionary, named).Run();
}

}  // namespace ov::criteria
