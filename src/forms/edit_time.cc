#include <array>
#include <cstdio>
#include <string>

#include "forms/dates.h"
#include "forms/editors.h"
#include "forms/field_cells.h"
#include "forms/formats.h"
#include "messages/messages.h"

namespace ov::forms {

namespace {

using namespace console;

constexpr int kMessageWrongTime = 39;

// Hours or minutes as typed: non-digits count as blanks.
int ReadTimePart(ConstByteSpan part) {
  std::string digits;
  for (Byte b : part) digits += b >= '0' && b <= '9' ? static_cast<char>(b) : ' ';
  return ReadDatePart(digits);
}

// Blank or "0000": a time nobody has typed yet.
bool IsBlankTime(ConstByteSpan time) {
  const std::string text = GetText(time);
  return text.find_first_not_of(' ') == std::string::npos || text == "0000";
}

}  // namespace

KeyCode EditTime(ByteSpan value, int row, int column) {
  const ByteSpan time = value.first(4);
  std::array<Byte, 4> typed;
  std::copy(time.begin(), time.end(), typed.begin());
  const ByteSpan hours = ByteSpan(typed).first(2), minutes = ByteSpan(typed).last(2);
  KeyCode key;
  int hour, minute;
  for (;;) {
    if (IsBlankTime(typed)) PutText(typed, "HHMM");
    DrawField(row, column, FormatTime(typed));
    int part = 0;
    do {
      key = EditFixedText(part == 0 ? hours : minutes, row, part == 0 ? column : column + 3, 'Z',
                          "", true);
      if (key == kKeyBackspace || key == kKeyLeft) {
        --part;
      } else if (key == kKeyEnter || key == kKeyRight) {
        ++part;
      } else {
        break;
      }
    } while (part >= 0 && part <= 1);
    hour = ReadTimePart(hours);
    minute = ReadTimePart(minutes);
    if (hour >= 0 && hour <= 24 && minute >= 0 && minute <= 59) break;
    messages::Ask(kMessageWrongTime);
  }
  char text[8];
  std::snprintf(text, sizeof text, "%02d%02d", hour, minute);
  PutText(time, text);
  DrawField(row, column, FormatTime(time));
  return key;
}

}  // namespace ov::forms
