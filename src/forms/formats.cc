#include "forms/formats.h"

#include <cstdio>

#include "forms/field_types.h"
#include "forms/national.h"

namespace ov::forms {

namespace {

constexpr double kLargestNumber = 2147483647.0;

// The first n characters of a stored value, blanks past its end; a NUL ends the value, as
// it ends a C string.
std::string Chars(ConstByteSpan value, std::size_t n) {
  std::string text(n, ' ');
  for (std::size_t i = 0; i < n && i < value.size() && value[i] != 0; ++i) {
    text[i] = static_cast<char>(value[i]);
  }
  return text;
}

}  // namespace

std::string FormatNumber(int digits, int decimals, double value) {
  const int width = NumberWidth(digits, decimals);
  if (value > kLargestNumber || value < -kLargestNumber) return std::string(width, '*');
  char printed[64];
  std::snprintf(printed, sizeof printed, "%.*f", decimals, value);
  const std::string plain(printed);

  // Separators go into the integer digits, counted from the point (or the end) leftwards.
  const std::size_t first_digit = plain[0] == '-' ? 1 : 0;
  std::size_t point = plain.find('.');
  if (point == std::string::npos) point = plain.size();
  std::string grouped = plain.substr(0, first_digit);
  for (std::size_t i = first_digit; i < point; ++i) {
    if (i > first_digit && (point - i) % 3 == 0) grouped += ',';
    grouped += plain[i];
  }
  grouped += plain.substr(point);
  // A number that does not fit its field is shown as asterisks, never over its neighbours.
  if (grouped.size() > static_cast<std::size_t>(width)) return std::string(width, '*');
  return std::string(width - grouped.size(), ' ') + grouped;
}

std::string FormatInteger(int digits, int value) {
  if (value == 0) return std::string(NumberWidth(digits, 0), ' ');
  return FormatNumber(digits, 0, value);
}

std::string FormatTinyInteger(int length, int value) {
  if (value == 0) return std::string(length, ' ');
  const std::string number = std::to_string(value);
  const std::size_t pad =
      number.size() < static_cast<std::size_t>(length) ? length - number.size() : 0;
  return std::string(pad, ' ') + number;
}

std::string FormatDate(ConstByteSpan value) {
  const std::string date = Chars(value, 8);
  const std::string year = date.substr(0, 4), month = date.substr(4, 2), day = date.substr(6, 2);
  return EuroDate() ? day + "/" + month + "/" + year : month + "/" + day + "/" + year;
}

std::string FormatPhone(ConstByteSpan value) {
  if (EuroPhone()) return Chars(value, 20);
  const std::string number = Chars(value, 10);
  return "(" + number.substr(0, 3) + ") " + number.substr(3, 3) + "-" + number.substr(6, 4);
}

std::string FormatTime(ConstByteSpan value) {
  const std::string time = Chars(value, 4);
  return time.substr(0, 2) + ":" + time.substr(2, 2);
}

}  // namespace ov::forms
