#include "forms/dates.h"

#include <cstdio>
#include <string_view>

#include "platform/console/clock.h"

namespace ov::forms {

namespace {

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int MonthLength(int month, int year) {
  static constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kLengths[month - 1];
}

// Brings month and day into their ranges, carrying into month and year.
void Normalise(CalendarDate& date) {
  while (date.month > 12) date.month -= 12, ++date.year;
  while (date.month < 1) date.month += 12, --date.year;
  for (;;) {
    if (date.day <= 0) {
      if (--date.month < 1) date.month += 12, --date.year;
      date.day += MonthLength(date.month, date.year);
    } else if (date.day > MonthLength(date.month, date.year)) {
      date.day -= MonthLength(date.month, date.year);
      if (++date.month > 12) date.month = 1, ++date.year;
    } else {
      return;
    }
  }
}

}  // namespace

int ReadDatePart(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  int number = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    number = number * 10 + text[i] - '0';
  return negative ? -number : number;
}

std::string DateText(const CalendarDate& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d", date.year, date.month, date.day);
  return text;
}

CalendarDate Today() {
  const console::DateTime now = console::Now();
  return {now.year, now.month, now.day};
}

int DayOfWeek(const CalendarDate& date) {
  // Sakamoto's method.
  static constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  const int year = date.month < 3 ? date.year - 1 : date.year;
  const int day =
      (year + year / 4 - year / 100 + year / 400 + kOffsets[date.month - 1] + date.day) % 7;
  return day < 0 ? day + 7 : day;
}

std::string RelativeDate(const CalendarDate& today, int years, int months, int days) {
  CalendarDate date{today.year + years, today.month + months, today.day + days};
  Normalise(date);
  const int step = days < 0 ? -1 : 1;
  for (int weekday = DayOfWeek(date); weekday == 0 || weekday == 6; weekday = DayOfWeek(date)) {
    date.day += step;
    Normalise(date);
  }
  return DateText(date);
}

void ResolveDateDefault(ByteSpan value) {
  const std::string_view text(reinterpret_cast<const char*>(value.data()), 8);
  if (text.find('~') == std::string_view::npos) return;
  const int years = ReadDatePart(text.substr(0, 4)), months = ReadDatePart(text.substr(4, 2)),
            days = ReadDatePart(text.substr(6, 2));
  // Any non-zero part makes a relative date, even when the parts add up to 0.
  const std::string date = years != 0 || months != 0 || days != 0
                               ? RelativeDate(Today(), years, months, days)
                               : DateText(Today());
  PutText(value.first(8), date);
}

}  // namespace ov::forms
