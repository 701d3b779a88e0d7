#include <array>
#include <cstdio>
#include <string>

#include "forms/dates.h"
#include "forms/editors.h"
#include "forms/field_cells.h"
#include "forms/formats.h"
#include "forms/national.h"
#include "messages/messages.h"
#include "session/session.h"
#include "ui/region.h"
#include "ui/screen_writer.h"

namespace ov::forms {

namespace {

using namespace console;

constexpr int kMessageWrongDate = 38;
constexpr int kReminderRow = 22, kReminderColumn = 65;

// What the typed parts may hold.
constexpr std::string_view kDateCharacters = "0123456789~- ";

// The three parts of a date being typed, in the order they are shown.
struct Parts {
  std::array<Byte, 2> first{}, second{};
  std::array<Byte, 4> year{};
};

std::string_view View(const auto& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Edits the three parts in turn. Returns the key that ended the editing; *today is set when
// it was F5.
KeyCode EditParts(Parts& parts, int row, int column, bool* today) {
  const ByteSpan spans[] = {parts.first, parts.second, parts.year};
  const int columns[] = {column, column + 3, column + 6};
  int part = 0;
  for (;;) {
    const KeyCode key = EditFixedText(spans[part], row, columns[part], 'C', kDateCharacters, true);
    if (key == kKeyBackspace || key == kKeyLeft) {
      --part;
    } else if (key == kKeyEnter || key == kKeyRight) {
      ++part;
    } else {
      *today = key == FunctionKey(5);
      return *today ? kKeyEnter : key;
    }
    if (part < 0 || part > 2) return key;
  }
}

// The stored form of the typed parts; month and day are the other way round with EURODATE.
std::string Stored(const Parts& parts, bool day_first) {
  const std::string_view month = day_first ? View(parts.second) : View(parts.first);
  const std::string_view day = day_first ? View(parts.first) : View(parts.second);
  return std::string(View(parts.year)) + std::string(month) + std::string(day);
}

Parts Split(const std::string& stored, bool day_first) {
  Parts parts;
  const std::string month = stored.substr(4, 2), day = stored.substr(6, 2);
  const std::string& first = day_first ? day : month;
  const std::string& second = day_first ? month : day;
  std::copy(first.begin(), first.end(), parts.first.begin());
  std::copy(second.begin(), second.end(), parts.second.begin());
  std::copy(stored.begin(), stored.begin() + 4, parts.year.begin());
  return parts;
}

// A date pattern: each non-zero part zero-padded, each zero part all "~".
std::string Pattern(int year, int month, int day) {
  const auto part = [](int number, int width) {
    if (number == 0) return std::string(width, '~');
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, number);
    return std::string(text).substr(0, width);
  };
  return part(year, 4) + part(month, 2) + part(day, 2);
}

// The typed date as stored, or "" when it is wrong.
std::string Completed(std::string typed) {
  if (typed.find('~') != std::string::npos) {
    return Pattern(ReadDatePart(typed.substr(0, 4)), ReadDatePart(typed.substr(4, 2)),
                   ReadDatePart(typed.substr(6, 2)));
  }
  for (char& c : typed) {
    if (!(c >= '0' && c <= '9') && c != '-') c = ' ';
  }
  int year = ReadDatePart(typed.substr(0, 4));
  const int month = ReadDatePart(typed.substr(4, 2)), day = ReadDatePart(typed.substr(6, 2));
  // A two-digit year with a month or a day is a year of the century; a year alone is a count.
  if (year > 0 && year < 100 && (month > 0 || day > 0)) year += year <= 50 ? 2000 : 1900;
  if (year > 0 && month > 0 && day > 0) {
    if (month > 12 || day > 31 || year < 1800 || year > 2999) return "";
    return DateText({year, month, day});
  }
  if (year == 0 && month == 0 && day == 0) return std::string(8, ' ');
  return RelativeDate(Today(), year, month, day);
}

}  // namespace

KeyCode EditDate(ByteSpan value, int row, int column) {
  const ByteSpan date = value.first(8);
  const bool day_first = EuroDate();
  std::unique_ptr<ui::SavedRegion> lines = ui::SaveRegion(0, kReminderRow, 2, kColumns);
  ui::WriteTextAt(kReminderRow, kReminderColumn, TheSession().colours.normal, "Today's Date");

  std::string typed = GetText(date);
  typed.resize(8, ' ');
  KeyCode key;
  std::string stored;
  for (;;) {
    if (typed.find_first_not_of(' ') == std::string::npos) typed = "YYYYMMDD";
    DrawField(row, column,
              FormatDate(ConstByteSpan(reinterpret_cast<const Byte*>(typed.data()), 8)));
    Parts parts = Split(typed, day_first);
    bool today = false;
    key = EditParts(parts, row, column, &today);
    typed = today ? DateText(Today()) : Stored(parts, day_first);
    stored = Completed(typed);
    if (!stored.empty()) break;
    messages::Ask(kMessageWrongDate);
  }
  PutText(date, stored);
  DrawField(row, column, FormatDate(date));
  ui::RestoreRegion(std::move(lines));
  return key;
}

}  // namespace ov::forms
