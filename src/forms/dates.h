// Date arithmetic of the date fields: relative dates and date defaults with "~".

#ifndef OV_FORMS_DATES_H_
#define OV_FORMS_DATES_H_

#include <string>
#include <string_view>

#include "platform/coding.h"

namespace ov::forms {

struct CalendarDate {
  int year = 0, month = 0, day = 0;  // month 1-12, day 1-31
};

// "YYYYMMDD" of a date ("%04d%02d%02d").
std::string DateText(const CalendarDate& date);

// The number a part of a typed or stored date gives: leading blanks skipped, an optional
// "-", then digits; anything else (a blank, a "~") ends it. No digits give 0.
int ReadDatePart(std::string_view text);

// Today from the clock (console::Now(), which tests replace through its hook).
CalendarDate Today();

// 0 = Sunday ... 6 = Saturday of a valid date (Gregorian calendar).
int DayOfWeek(const CalendarDate& date);

// `today` moved by the years, months and days (any sign), normalised through the month
// lengths (February has 29 days in leap years by the Gregorian rule: divisible by 4, but not
// by 100 unless by 400), then moved off a Saturday or Sunday one day at a time: backwards
// when `days` < 0, forwards otherwise. Returns "YYYYMMDD".
std::string RelativeDate(const CalendarDate& today, int years, int months, int days);

// Replaces a stored date default (8 bytes "YYYYMMDD") that is a pattern with "~" by a real
// date: the year, month and day numbers (a "~" counts as no digit) taken as a relative date
// from today, or today when they are all 0. A value without "~" is left as it is.
// REQUIRES: value.size() >= 8.
void ResolveDateDefault(ByteSpan value);

}  // namespace ov::forms

#endif  // OV_FORMS_DATES_H_
