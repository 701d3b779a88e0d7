#include <algorithm>
#include <cassert>
#include <string>
#include <vector>

#include "forms/editors.h"
#include "forms/field_cells.h"
#include "forms/national.h"
#include "ui/keyboard.h"
#include "ui/wait_for_key.h"

namespace ov::forms {

namespace {

using namespace console;

constexpr KeyCode kKeyAltS = 0x1F00;  // split the line at the cursor
constexpr KeyCode kKeyAltJ = 0x2400;  // refill the paragraph

// Screen columns that are multiples of this are the block's tab stops.
constexpr int kTabStop = 5;

bool IsBlankLine(const std::string& line) {
  return line.find_first_not_of(' ') == std::string::npos;
}

bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }

// The words of lines laid out again up to `length` characters a line: one blank between
// words, two after "!" and "?", and after "." when the next word begins with a capital. A
// word longer than a line is cut.
std::vector<std::string> Refill(const std::vector<std::string>& lines, int length) {
  std::vector<std::string> words;
  for (const std::string& line : lines) {
    for (std::size_t at = 0; (at = line.find_first_not_of(' ', at)) != std::string::npos;) {
      const std::size_t end = std::min(line.find(' ', at), line.size());
      words.push_back(line.substr(at, end - at));
      at = end;
    }
  }
  std::vector<std::string> filled;
  std::string current;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string word = words[i];
    while (static_cast<int>(word.size()) > length) {
      if (!current.empty()) filled.push_back(current), current.clear();
      filled.push_back(word.substr(0, length));
      word.erase(0, length);
    }
    if (word.empty()) continue;
    std::string gap;
    if (!current.empty()) {
      const char last = words[i - 1].back();
      gap = last == '!' || last == '?' || (last == '.' && IsCapital(word[0])) ? "  " : " ";
    }
    if (static_cast<int>(current.size() + gap.size() + word.size()) > length) {
      filled.push_back(current);
      current.clear();
      gap.clear();
    }
    current += gap + word;
  }
  if (!current.empty()) filled.push_back(current);
  for (std::string& line : filled) line.resize(length, ' ');
  return filled;
}

class TextBlockEditor {
 public:
  TextBlockEditor(ByteSpan value, int row, int column, int lines, int length)
      : value_(value.first(static_cast<std::size_t>(lines) * length)),
        row_(row),
        column_(column),
        length_(length) {
    assert(lines >= 1 && length >= 1);
    for (int i = 0; i < lines; ++i) {
      std::string line;
      for (int j = 0; j < length; ++j) {
        const Byte b = value_[i * length + j];
        line += b < ' ' ? ' ' : static_cast<char>(b);
      }
      lines_.push_back(line);
    }
  }

  KeyCode Run();

 private:
  int last_line() const { return static_cast<int>(lines_.size()) - 1; }
  void DrawLine(int line) { DrawField(row_ + line, column_, lines_[line]); }
  void DrawBlock() {
    for (int i = 0; i <= last_line(); ++i) DrawLine(i);
  }
  void Store() {
    for (int i = 0; i <= last_line(); ++i) {
      std::copy(lines_[i].begin(), lines_[i].end(), value_.begin() + i * length_);
    }
  }
  // Moves one column left or right, wrapping between lines. False when that leaves the block.
  bool Back() {
    if (--pos_ >= 0) return true;
    pos_ = length_ - 1;
    return --line_ >= 0;
  }
  bool Forward() {
    if (++pos_ < length_) return true;
    pos_ = 0;
    return ++line_ <= last_line();
  }
  void TabForward();
  bool TabBack();
  void Type(char c);
  void Split();
  void Join();
  // Applies one key; returns true when it ends the editing, with the key to return in *out.
  bool Apply(KeyCode key, KeyCode* out);

  ByteSpan value_;
  int row_, column_, length_;
  std::vector<std::string> lines_;
  int line_ = 0, pos_ = 0;
};

void TextBlockEditor::TabForward() {
  const int screen = column_ + pos_;
  pos_ = (screen / kTabStop + 1) * kTabStop - column_;
  if (pos_ >= length_) pos_ = 0, ++line_;
}

bool TextBlockEditor::TabBack() {
  const int screen = column_ + pos_;
  pos_ = (screen % kTabStop == 0 ? screen - kTabStop : screen - screen % kTabStop) - column_;
  if (pos_ >= 0) return true;
  // Back a line, to its last tab stop.
  const int last = column_ + length_ - 1;
  pos_ = std::max(last - last % kTabStop - column_, 0);
  return --line_ >= 0;
}

void TextBlockEditor::Type(char c) {
  std::string& line = lines_[line_];
  const bool wraps =
      c != ' ' && pos_ == length_ - 1 && line_ < last_line() && IsBlankLine(lines_[line_ + 1]);
  if (!wraps) {
    line[pos_] = c;
    DrawLine(line_);
    Forward();
    return;
  }
  // The word being typed moves to the next line, and the character follows it there.
  int start = pos_;
  while (start > 0 && line[start - 1] != ' ') --start;
  std::string word = line.substr(start, pos_ - start) + c;
  std::fill(line.begin() + start, line.end(), ' ');
  std::string& next = lines_[line_ + 1];
  std::copy(word.begin(), word.end(), next.begin());
  DrawLine(line_);
  DrawLine(line_ + 1);
  ++line_;
  pos_ = static_cast<int>(word.size()) - 1;
  Forward();
}

void TextBlockEditor::Split() {
  if (!IsBlankLine(lines_.back())) return;
  std::string& line = lines_[line_];
  const std::string tail = std::string(pos_, ' ') + line.substr(pos_);
  std::fill(line.begin() + pos_, line.end(), ' ');
  lines_.pop_back();
  lines_.insert(lines_.begin() + line_ + 1, tail);
  DrawBlock();
}

void TextBlockEditor::Join() {
  if (IsBlankLine(lines_[line_])) return;
  int top = line_, bottom = line_;
  while (top > 0 && !IsBlankLine(lines_[top - 1])) --top;
  while (bottom < last_line() && !IsBlankLine(lines_[bottom + 1])) ++bottom;
  const std::vector<std::string> paragraph(lines_.begin() + top, lines_.begin() + bottom + 1);
  const std::vector<std::string> filled = Refill(paragraph, length_);
  const int had = bottom - top + 1, needs = static_cast<int>(filled.size());

  // A paragraph that grows takes blank lines from the end of the block; without enough of
  // them it is left as it was, so that no text falls off the block.
  int spare = 0;
  for (int i = last_line(); i > bottom && IsBlankLine(lines_[i]) && spare < needs - had; --i) {
    ++spare;
  }
  if (needs - had > spare) return;
  std::vector<std::string> block(lines_.begin(), lines_.begin() + top);
  block.insert(block.end(), filled.begin(), filled.end());
  block.insert(block.end(), lines_.begin() + bottom + 1, lines_.end());
  block.resize(lines_.size(), std::string(length_, ' '));
  lines_ = std::move(block);
  line_ = std::min(line_, top + needs - 1);
  DrawBlock();
}

bool TextBlockEditor::Apply(KeyCode key, KeyCode* out) {
  *out = key;
  bool inside = true;
  switch (key) {
    case kKeyEsc:
      return true;
    case kKeyEnter:
      pos_ = 0;
      inside = ++line_ <= last_line();
      break;
    case kKeyDown:
      inside = ++line_ <= last_line();
      break;
    case kKeyUp:
      inside = --line_ >= 0;
      break;
    case kKeyLeft:
      inside = Back();
      break;
    case kKeyRight:
      inside = Forward();
      break;
    case kKeyTab:
      TabForward();
      inside = line_ <= last_line();
      break;
    case kKeyShiftTab:
      inside = TabBack();
      break;
    case kKeyBackspace:
      inside = Back();
      if (inside) {
        lines_[line_][pos_] = ' ';
        DrawLine(line_);
      }
      break;
    case kKeyIns:
      lines_[line_].insert(pos_, 1, ' ');
      lines_[line_].pop_back();
      DrawLine(line_);
      break;
    case kKeyDel:
      lines_[line_].erase(pos_, 1);
      lines_[line_] += ' ';
      DrawLine(line_);
      break;
    case kKeyAltS:
      Split();
      break;
    case kKeyAltJ:
      Join();
      break;
    default:
      if (EndsEditing(key)) return true;
      if (IsPrintable(key)) {
        Type(static_cast<char>(key));
        inside = line_ <= last_line();
      }
      break;
  }
  if (inside) return false;
  *out = line_ < 0 ? kKeyLeft : kKeyEnter;
  return true;
}

KeyCode TextBlockEditor::Run() {
  ui::ShowClock();
  DrawBlock();
  KeyCode result;
  for (;;) {
    DrawField(row_ + line_, column_ + pos_, std::string(1, lines_[line_][pos_]));
    ui::WaitForKey(row_ + line_, column_ + pos_);
    const KeyCode key = ui::GetKey();
    if (key != kKeyNone && Apply(key, &result)) break;
  }
  Store();
  return result;
}

}  // namespace

KeyCode EditTextBlock(ByteSpan value, int row, int column, int lines, int line_length) {
  return TextBlockEditor(value, row, column, lines, line_length).Run();
}

}  // namespace ov::forms
