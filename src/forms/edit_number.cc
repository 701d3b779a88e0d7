#include <algorithm>
#include <cstdio>
#include <string>

#include "forms/editors.h"
#include "forms/field_cells.h"
#include "forms/field_types.h"
#include "forms/formats.h"
#include "forms/national.h"
#include "messages/messages.h"
#include "ui/keyboard.h"
#include "ui/wait_for_key.h"

namespace ov::forms {

namespace {

using namespace console;

constexpr int kMessageWrongDecimal = 34;  // at most %d digits before the point and %d after
constexpr int kMessageWrongWhole = 45;    // at most %d digits, without decimals

// The longest number text the check reads.
constexpr std::size_t kMaxNumberText = 39;

// The characters of the text that make up the number: signs, digits and points, up to the
// first blank after them; separators and anything else are left out.
std::string NumberChars(const std::string& text) {
  std::string kept;
  for (char c : text) {
    if (c == ' ' && !kept.empty()) break;
    if (std::string_view("-+0123456789.").find(c) != std::string_view::npos) kept += c;
    if (kept.size() == kMaxNumberText) break;
  }
  return kept;
}

// True when the number fits `digits` integer digits and `decimals` decimals.
bool Fits(const std::string& number, int digits, int decimals) {
  if (decimals > 0 && (std::count(number.begin(), number.end(), '.') > 1 ||
                       std::count(number.begin(), number.end(), '-') > 1)) {
    return false;
  }
  const std::size_t point = std::min(number.find('.'), number.size());
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  const long before = std::count_if(number.begin(), number.begin() + point, is_digit);
  const long after = std::count_if(number.begin() + point, number.end(), is_digit);
  return before <= digits && after <= decimals;
}

char Shown(char c) { return (c >= '0' && c <= '9') || c == ',' || c == '-' || c == '.' ? c : ' '; }

}  // namespace

KeyCode EditNumber(double& value, int row, int column, int digits, int decimals) {
  const std::string shown = FormatNumber(digits, decimals, value);
  const int width = static_cast<int>(shown.size());
  std::string text = shown;
  DrawField(row, column, text);
  int p = 0;
  for (;;) {
    DrawField(row, column + p, std::string(1, Shown(text[p])));
    ui::WaitForKey(row, column + p);
    KeyCode key = ui::GetKey();
    bool done = false;
    switch (key) {
      case kKeyNone:
        break;
      case kKeyBackspace:
      case kKeyLeft:
        if (--p < 0) {
          // Leaving backwards is LFT, whichever key left.
          key = kKeyLeft;
          done = true;
        } else if (key == kKeyBackspace) {
          text.erase(p, 1);
          text += ' ';
          DrawField(row, column, text);
        }
        break;
      case kKeyDel:
        text.erase(p, 1);
        text += ' ';
        DrawField(row, column, text);
        break;
      case kKeyIns:
        text.insert(p, 1, ' ');
        text.pop_back();
        DrawField(row, column, text);
        break;
      case kKeyEnter:
        if (p > 0) std::fill(text.begin() + p, text.end(), ' ');
        done = true;
        break;
      case kKeyRight:
        ++p;
        break;
      case kKeyTab:
      case kKeyShiftTab:
      case kKeyEsc:
        done = true;
        break;
      default:
        if (EndsEditing(key)) {
          done = true;
        } else if ((key >= '0' && key <= '9') || key == ' ' || key == '-' || key == ',' ||
                   (key == '.' && decimals > 0)) {
          text[p++] = static_cast<char>(key);
          DrawField(row, column + p - 1, std::string(1, text[p - 1]));
        } else {
          p = 0;
        }
        break;
    }
    if (!done && p >= width) {
      key = kKeyEnter;
      done = true;
    }
    if (!done) continue;

    // A text left as it was shown keeps the value exactly (asterisks, hidden decimals).
    if (text == shown) {
      DrawField(row, column, shown);
      return key;
    }
    const std::string number = NumberChars(text);
    if (!Fits(number, digits, decimals)) {
      if (decimals > 0) {
        messages::Ask(kMessageWrongDecimal, {digits, decimals});
      } else {
        messages::Ask(kMessageWrongWhole, {digits});
      }
      text = shown;
      DrawField(row, column, text);
      p = 0;
      continue;
    }
    if (std::sscanf(number.c_str(), "%lf", &value) != 1) value = 0.0;
    DrawField(row, column, FormatNumber(digits, decimals, value));
    return key;
  }
}

}  // namespace ov::forms
