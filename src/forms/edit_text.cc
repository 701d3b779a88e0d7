#include <algorithm>
#include <cassert>
#include <cctype>
#include <string>

#include "forms/editors.h"
#include "forms/field_cells.h"
#include "forms/national.h"
#include "platform/console/console.h"
#include "session/session.h"
#include "ui/attributes.h"
#include "ui/keyboard.h"
#include "ui/wait_for_key.h"

namespace ov::forms {

namespace {

using namespace console;

// The widest value the line editor edits.
constexpr int kMaxWidth = 80;

// The marker after a window whose value scrolls.
constexpr char kScrollMark = 16;

char Capital(KeyCode key) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
}

// The character `key` gives in a field of `kind`, or 0 when the kind refuses it.
char Accepted(KeyCode key, char kind, std::string_view set) {
  switch (kind) {
    case 'a':
      return IsPrintable(key) ? static_cast<char>(key) : 0;
    case 'A':
      return IsPrintable(key) ? Capital(key) : 0;
    case 'c':
    case 'C': {
      const char c = kind == 'C' ? Capital(key) : static_cast<char>(key);
      return c != 0 && set.find(c) != std::string_view::npos ? c : 0;
    }
    case 'Z':
    case 'z':
      return key == ' ' || (key >= '0' && key <= '9') ? static_cast<char>(key) : 0;
    default:
      return 0;
  }
}

// Trimmed, without leading blanks, right-aligned in the width.
void RightAlign(std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  const std::size_t last = text.find_last_not_of(' ');
  const std::string digits = first == std::string::npos ? "" : text.substr(first, last - first + 1);
  text = std::string(text.size() - digits.size(), ' ') + digits;
}

class LineEditor {
 public:
  LineEditor(ByteSpan value, int row, int column, int window_length, char kind,
             std::string_view set, bool echo)
      : value_(value.first(std::min<std::size_t>(value.size(), kMaxWidth))),
        row_(row),
        column_(column),
        window_(std::min<int>(window_length, static_cast<int>(value_.size()))),
        width_(static_cast<int>(value_.size())),
        kind_(kind),
        set_(set),
        echo_(echo) {
    assert(window_ >= 1);
    for (Byte b : value_) text_ += b < ' ' ? ' ' : static_cast<char>(b);
  }

  KeyCode Run();

 private:
  // How a character of the value looks in the window.
  char Shown(char c) const { return c != ' ' && !echo_ ? '*' : c; }
  // The window from s_, a run of blanks reaching its end shown as "_".
  void DrawWindow(bool underline) {
    std::string shown;
    for (int i = 0; i < window_; ++i) shown += Shown(text_[s_ + i]);
    if (underline) {
      const std::size_t last = shown.find_last_not_of(' ');
      const std::size_t from = last == std::string::npos ? 0 : last + 1;
      std::fill(shown.begin() + from, shown.end(), '_');
    }
    DrawField(row_, column_, shown);
  }
  void DrawAtCursor(char c) { DrawField(row_, column_ + k_, std::string(1, c)); }
  void DeleteAt(int at) {
    text_.erase(at, 1);
    text_ += ' ';
  }
  // Applies one key; returns true when it ends the editing, with the key to return in *out.
  bool Apply(KeyCode key, KeyCode* out);

  ByteSpan value_;
  int row_, column_, window_, width_;
  char kind_;
  std::string_view set_;
  bool echo_;
  std::string text_;
  int s_ = 0, k_ = 0;
};

bool LineEditor::Apply(KeyCode key, KeyCode* out) {
  *out = key;
  const int at = s_ + k_;
  switch (key) {
    case kKeyBackspace:
      if (--k_ < 0) --s_, k_ = 0;
      if (s_ + k_ < 0) {
        *out = kKeyLeft;
        return true;
      }
      DeleteAt(s_ + k_);
      DrawWindow(true);
      return false;
    case kKeyDel:
      DeleteAt(at);
      DrawWindow(true);
      return false;
    case kKeyIns:
      text_.insert(at, 1, ' ');
      text_.pop_back();
      DrawWindow(true);
      return false;
    case kKeyTab:
    case kKeyShiftTab:
    case kKeyLeft:
    case kKeyRight:
      if ((key == kKeyTab || key == kKeyShiftTab) && at == 0) return true;
      DrawAtCursor(Shown(text_[at]));
      k_ += key == kKeyTab ? 5 : key == kKeyShiftTab ? -5 : key == kKeyLeft ? -1 : 1;
      return false;
    case kKeyEnter:
      if (k_ > 0) std::fill(text_.begin() + at, text_.end(), ' ');
      return true;
    case kKeyEsc:
      return true;
    default:
      if (EndsEditing(key)) return true;
      if (const char c = Accepted(key, kind_, set_); c != 0) {
        text_[at] = c;
        DrawAtCursor(Shown(c));
        ++k_;
      }
      return false;
  }
}

KeyCode LineEditor::Run() {
  ui::ShowClock();
  const bool blank = text_.find_first_not_of(' ') == std::string::npos;
  if (blank) {
    DrawField(row_, column_, std::string(window_, '_'));
  } else if (echo_) {
    DrawField(row_, column_, text_.substr(0, window_));
  }
  // A value wider than its window is marked by a triangle after the window.
  const bool scrolls = width_ > window_;
  const int mark_column = std::min(column_ + window_, kColumns - 1);
  const Cell saved = Video().Get(row_, mark_column);
  if (scrolls) {
    Video().Set(row_, mark_column,
                {static_cast<Byte>(kScrollMark), ui::CellAttribute(TheSession().colours.label)});
  }

  KeyCode result;
  for (;;) {
    const char c = text_[s_ + k_];
    DrawAtCursor(c == ' ' ? '_' : Shown(c));
    ui::WaitForKey(row_, column_ + k_);
    const KeyCode key = ui::GetKey();
    if (key == kKeyNone) continue;
    if (Apply(key, &result)) break;
    const int start = s_;
    if (k_ < 0) s_ += k_, k_ = 0;
    if (k_ >= window_) s_ += k_ - window_ + 1, k_ = window_ - 1;
    if (s_ < 0) break;
    if (s_ + k_ >= width_) {
      result = kKeyEnter;
      break;
    }
    if (s_ != start && echo_) DrawWindow(true);
  }

  if (kind_ == 'Z' || kind_ == 'z') RightAlign(text_);
  std::copy(text_.begin(), text_.end(), value_.begin());
  if (echo_) {
    s_ = 0;
    DrawWindow(false);
  }
  if (scrolls) Video().Set(row_, mark_column, saved);
  return result;
}

}  // namespace

KeyCode EditText(ByteSpan value, int row, int column, int window_length, char kind,
                 std::string_view set, bool echo) {
  return LineEditor(value, row, column, window_length, kind, set, echo).Run();
}

KeyCode EditFixedText(ByteSpan value, int row, int column, char kind, std::string_view set,
                      bool echo) {
  return EditText(value, row, column, static_cast<int>(value.size()), kind, set, echo);
}

}  // namespace ov::forms
