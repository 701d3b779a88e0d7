/*
 * Turns imported text into field bytes in two steps, and compares imported text with stored
 * fields. NormaliseValue first brings a value into the form its field type takes, or says why it
 * cannot be used; WriteValue then puts it into the field by update mode. Numbers stay text between
 * the steps and ReadNumber parses them in both, so both accept the same spellings. ConvertDate
 * tells the date layouts apart by length and digit positions and leaves the calendar check to
 * Store. SameValue compares through FieldText, which gives both sides the same text form.
 */
#include "import/value_rules.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "forms/field_types.h"
#include "platform/layout.h"

namespace ov::import {
namespace {

bool AllDigits(std::string_view t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Two and Four read the leading characters without checking them, so callers test for digits
// first. What follows is ignored: Two("0704") is 7.
int Two(std::string_view t) { return (t[0] - '0') * 10 + (t[1] - '0'); }
int Four(std::string_view t) { return Two(t) * 100 + Two(t.substr(2)); }

bool IsDate(int y, int m, int d) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked before it indexes the table. February has 29 days there; the last line
  // refuses the 29th outside leap years.
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1]) return false;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m != 2 || d <= 28 || leap;
}

// The year of two digits within 79 years before and 20 after today's year.
int FullYear(int yy, int this_year) {
  // With 2024 as this year the window is 1945 to 2044: 44 gives 2044, while 45 gives 2045, which
  // is past the window and becomes 1945. The second correction matters late in a century: in 2090,
  // 05 gives 2005 and becomes 2105.
  int year = this_year - this_year % 100 + yy;
  if (year > this_year + 20) year -= 100;
  if (year < this_year - 79) year += 100;
  return year;
}

bool Store(int y, int m, int d, std::string* date) {
  // Nothing is written on failure, so ConvertDate can try a second layout and still leave the date
  // empty.
  if (!IsDate(y, m, d)) return false;
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", y, m, d);
  *date = text;
  return true;
}

// Reads a number value: digits with an optional point; '+' and '-' are signs anywhere
// (a '-' makes it negative), blanks and thousands commas are dropped.
bool ReadNumber(std::string_view text, double* value) {
  // "$1,250.50-" reads as -1250.5. A value with nothing left after the dropping, such as a blank
  // one, reads as 0.
  std::string digits;
  bool negative = false;
  for (char c : text) {
    if (c == '-') {
      negative = true;
    } else if (c == '+' || c == ' ' || c == ',' || c == '$' || c == '%') {
      continue;
    } else {
      digits += c;
    }
  }
  if (digits.empty()) {
    *value = 0;
    return true;
  }
  double v = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  // The whole text must be used up, so "12x" fails. from_chars also accepts "inf" and "nan", which
  // isfinite turns away.
  if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(v))
    return false;
  *value = negative ? -v : v;
  return true;
}

}  // namespace

std::string Trimmed(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\0')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.remove_suffix(1);
  return std::string(t);
}

std::string Upper(std::string_view t) {
  std::string out(t);
  // The cast keeps characters above 0x7F from reaching toupper as negative numbers, for which its
  // behaviour is undefined.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool ConvertDate(std::string_view value, const forms::CalendarDate& today, std::string* date) {
  date->clear();
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  if (value.empty()) return true;
  const auto digits_at = [&](std::initializer_list<std::pair<int, int>> parts) {
    for (auto [from, n] : parts) {
      if (!AllDigits(value.substr(from, n))) return false;
    }
    return true;
  };
  // No day or month is above 31, so a larger leading pair must be a year. In 2024 both "991231"
  // and "123199" give 19991231; "311299" is read with 31 as its month and refused.
  if (value.size() == 6 && AllDigits(value)) {
    if (Two(value) > 31) {
      return Store(FullYear(Two(value), today.year), Two(value.substr(2)), Two(value.substr(4)),
                   date);
    }
    return Store(FullYear(Two(value.substr(4)), today.year), Two(value), Two(value.substr(2)),
                 date);
  }
  if (value.size() == 8 && !AllDigits(value)) {
    // The separator may be anything but a digit, as long as both are the same: "12/31/99" and
    // "99-12-31" are accepted, "12/31-99" is not.
    if (value[2] != value[5] || std::isdigit(static_cast<unsigned char>(value[2])) ||
        !digits_at({{0, 2}, {3, 2}, {6, 2}})) {
      return false;
    }
    if (Two(value) > 31) {
      return Store(FullYear(Two(value), today.year), Two(value.substr(3)), Two(value.substr(6)),
                   date);
    }
    return Store(FullYear(Two(value.substr(6)), today.year), Two(value), Two(value.substr(3)),
                 date);
  }
  if (value.size() == 8) {
    const int lead = Two(value);
    // 19 and 20 are no months, so when this attempt fails the month-first reading below refuses
    // the value as well. Other leads go straight there: "12311999" gives 19991231.
    if ((lead == 19 || lead == 20) &&
        Store(Four(value), Two(value.substr(4)), Two(value.substr(6)), date)) {
      return true;
    }
    return Store(Four(value.substr(4)), Two(value), Two(value.substr(2)), date);
  }
  if (value.size() == 10) {
    // The digit positions decide between year first and month first. A year of any century is
    // taken: "1850-07-04" gives 18500704.
    if (digits_at({{0, 4}, {5, 2}, {8, 2}}) && value[4] == value[7] &&
        !std::isdigit(static_cast<unsigned char>(value[4]))) {
      return Store(Four(value), Two(value.substr(5)), Two(value.substr(8)), date);
    }
    if (digits_at({{0, 2}, {3, 2}, {6, 4}}) && value[2] == value[5] &&
        !std::isdigit(static_cast<unsigned char>(value[2]))) {
      return Store(Four(value.substr(6)), Two(value), Two(value.substr(3)), date);
    }
  }
  return false;
}

std::string NormaliseValue(int type, int length, bool europhon, const forms::CalendarDate& today,
                           std::string* value) {
  std::string& v = *value;
  switch (type) {
    case forms::kPhone: {
      if (europhon) break;
      const auto sep = [&](std::size_t at) {
        return !std::isdigit(static_cast<unsigned char>(v[at]));
      };
      // Joins the digit groups at the given places, or returns "" when one holds something else;
      // the value is then left as it came. "(212) 555-1234" becomes "2125551234", and "555-1234"
      // becomes the same width with three blanks in front.
      const auto digits = [&](std::initializer_list<std::pair<int, int>> parts) {
        std::string out;
        for (auto [from, n] : parts) {
          if (!AllDigits(std::string_view(v).substr(from, n))) return std::string();
          out += v.substr(from, n);
        }
        return out;
      };
      std::string d;
      if (v.size() == 7 && AllDigits(v)) {
        d = "   " + v;
      } else if (v.size() == 8 && sep(3)) {
        d = digits({{0, 3}, {4, 4}});
        if (!d.empty()) d = "   " + d;
      } else if (v.size() == 12 && sep(3) && sep(7)) {
        d = digits({{0, 3}, {4, 3}, {8, 4}});
      } else if (v.size() == 13 && v[0] == '(' && v[4] == ')' && sep(8)) {
        d = digits({{1, 3}, {5, 3}, {9, 4}});
      } else if (v.size() == 14 && v[0] == '(' && v[4] == ')' && v[5] == ' ' && sep(9)) {
        d = digits({{1, 3}, {6, 3}, {10, 4}});
      }
      if (!d.empty()) v = d;
      break;
    }
    case forms::kTime:
      // The character between the pairs is dropped whatever it is, so "09:30" and "09.30" both
      // become "0930".
      if (v.size() == 5 && AllDigits(v.substr(0, 2)) && AllDigits(v.substr(3, 2))) {
        v = v.substr(0, 2) + v.substr(3, 2);
      }
      break;
    case forms::kZoned: {
      v = Trimmed(v);
      // In a length of 6, "42" gets four blanks in front. A value that is longer than the field is
      // not cut here.
      if (static_cast<int>(v.size()) < length) v.insert(0, length - v.size(), ' ');
      break;
    }
    case forms::kAlphaUpper:
    case forms::kCodedUpper:
    case forms::kLogical:
      v = Upper(v);
      break;
    case forms::kDate: {
      std::string date;
      // An empty value passes and stays empty. The value is replaced only after this test, so the
      // message quotes it as imported.
      if (!ConvertDate(v, today, &date)) return "\"" + v + "\" is not a date";
      v = date;
      break;
    }
    default:
      if (forms::IsNumber(type)) {
        double number = 0;
        if (!ReadNumber(v, &number)) return "\"" + v + "\" is not a number";
      }
      break;
  }
  return "";
}

std::string WriteValue(ByteSpan field, int type, char mode, std::string_view value) {
  if (mode != 'Y' && mode != 'R' && mode != '+' && mode != '-') return "";
  if (forms::IsNumber(type)) {
    double number = 0;
    if (!ReadNumber(value, &number)) return "\"" + std::string(value) + "\" is not a number";
    // A blank value has been read as 0; this keeps 'R' from storing it, while 'Y' goes on and
    // stores 0.
    if (mode == 'R' && Trimmed(value).empty()) return "";
    double old = 0;
    switch (type) {
      case forms::kInteger:
        old = static_cast<std::int16_t>(DecodeSigned16(field));
        break;
      case forms::kTinyInteger:
        old = field[0];
        break;
      default:
        old = layout::GetDouble(field, {"v", 0, 8, layout::Kind::kDouble});
    }
    const double result = mode == '+' ? old + number : mode == '-' ? old - number : number;
    switch (type) {
      case forms::kInteger:
        // The result is checked as a double, before the cast, because converting a number out of
        // range is undefined. 32760 plus 10 is refused and leaves the field as it was. A fraction
        // is cut off: 2.9 is stored as 2.
        if (result < -32768 || result > 32767) return "the value does not fit the field";
        EncodeFixed16(field, static_cast<std::uint16_t>(static_cast<std::int16_t>(result)));
        break;
      case forms::kTinyInteger:
        if (result < 0 || result > 255) return "the value does not fit the field";
        field[0] = static_cast<Byte>(result);
        break;
      default:
        layout::PutDouble(field, {"v", 0, 8, layout::Kind::kDouble}, result);
    }
    return "";
  }
  if (mode == '+' || mode == '-') return "";
  if (mode == 'R' && Trimmed(value).empty()) return "";
  // Without the blanks a shorter value would leave the end of the old one behind it.
  std::fill(field.begin(), field.end(), Byte{' '});
  std::memcpy(field.data(), value.data(), std::min(value.size(), field.size()));
  return "";
}

std::string FieldText(ConstByteSpan field, int type) {
  if (forms::IsNumber(type) && field.size() >= 1) {
    double v = 0;
    if (type == forms::kInteger && field.size() >= 2) {
      v = DecodeSigned16(field);
    } else if (type == forms::kTinyInteger) {
      v = field[0];
    } else if (field.size() >= 8) {
      v = layout::GetDouble(field, {"v", 0, 8, layout::Kind::kDouble});
    }
    char text[32];
    // Six significant digits hide rounding, so a stored sum of 0.1 and 0.2 shows as "0.3".
    // SameValue formats the imported number in the same way; the two formats must stay alike.
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
  }
  return Trimmed(std::string_view(reinterpret_cast<const char*>(field.data()), field.size()));
}

bool SameValue(std::string_view value, ConstByteSpan field, int type) {
  const std::string v = Trimmed(value);
  // A blank value does not match a blank field either.
  if (v.empty()) return false;
  if (forms::IsNumber(type)) {
    double number = 0;
    if (!ReadNumber(v, &number)) return false;
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", number);
    return FieldText(field, type) == text;
  }
  return Upper(v) == Upper(FieldText(field, type));
}

}  // namespace ov::import
