#include "tools/ovsetup/field_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "forms/field_types.h"
#include "ovfile/escape.h"
#include "platform/layout.h"

namespace ov::setup {
namespace {

constexpr layout::Field kDouble{"number", 0, 8, layout::Kind::kDouble};
constexpr std::size_t kDateWidth = 8;
constexpr std::size_t kTimeWidth = 4;

std::optional<double> ParseNumber(std::string_view text) {
  double number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(number)) {
    return std::nullopt;
  }
  return number;
}

std::optional<long> ParseWhole(std::string_view text, long low, long high) {
  long number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || number < low ||
      number > high) {
    return std::nullopt;
  }
  return number;
}

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int TwoDigits(std::string_view text) { return (text[0] - '0') * 10 + (text[1] - '0'); }

bool IsDate(std::string_view text) {
  return text.size() == kDateWidth && AllDigits(text) && TwoDigits(text.substr(4)) >= 1 &&
         TwoDigits(text.substr(4)) <= 12 && TwoDigits(text.substr(6)) >= 1 &&
         TwoDigits(text.substr(6)) <= 31;
}

// "?", any 3 characters and MMDD: a date of any year.
bool IsAnyYearDate(std::string_view text) {
  return text.size() == kDateWidth && text[0] == '?' &&
         IsDate("2000" + std::string(text.substr(4)));
}

bool IsTime(std::string_view text) {
  return text.size() == kTimeWidth && AllDigits(text) && TwoDigits(text) < 24 &&
         TwoDigits(text.substr(2)) < 60;
}

// Blank-padded bytes of the text (escaped); "" or what is wrong.
std::string PutText(std::string_view text, ByteSpan bytes) {
  std::string raw;
  if (!ovfile::UnescapeBytes(text, &raw) || raw.size() > bytes.size()) {
    return "takes at most " + std::to_string(bytes.size()) +
           " characters (\\\\ for a backslash, \\xHH for a byte)";
  }
  std::fill(bytes.begin(), bytes.end(), ' ');
  std::copy(raw.begin(), raw.end(), bytes.begin());
  return "";
}

// The text of blank-padded bytes: without trailing blanks and zero bytes, escaped.
std::string TextOf(ConstByteSpan bytes) {
  std::string text(bytes.begin(), bytes.end());
  text.erase(text.find_last_not_of(std::string(" \0", 2)) + 1);
  return ovfile::EscapeBytes(text);
}

// A date, a time or a logical value: one of the texts `valid` accepts, or nothing.
std::string PutChoice(std::string_view text, bool valid, ByteSpan bytes, const char* takes) {
  if (!text.empty() && !valid) return takes;
  std::fill(bytes.begin(), bytes.end(), ' ');
  std::copy(text.begin(), text.end(), bytes.begin());
  return "";
}

bool IsLogical(std::string_view text) { return text == "Y" || text == "N"; }

}  // namespace

bool IsNumberType(int type) {
  return type == forms::kInteger || type == forms::kTinyInteger || type == forms::kNumeric ||
         type == forms::kDollar || type == forms::kPercent;
}

std::string NumberText(double number, int decimals) {
  char text[400];
  auto written = std::to_chars(text, text + sizeof text, number, std::chars_format::fixed,
                               std::clamp(decimals, 0, 15));
  const std::string fixed(text, written.ptr);
  if (ParseNumber(fixed) == number) return fixed;
  written = std::to_chars(text, text + sizeof text, number);
  return std::string(text, written.ptr);
}

std::string PutRecordValue(const records::FieldEntry& entry, std::string_view text,
                           ByteSpan bytes) {
  switch (entry.type) {
    case forms::kLogical:
      return PutChoice(text, IsLogical(text), bytes.first(1), "takes Y, N or nothing");
    case forms::kZoned:
      if (!AllDigits(text) || text.size() > bytes.size()) {
        return "takes at most " + std::to_string(bytes.size()) + " digits";
      }
      std::fill(bytes.begin(), bytes.end(), ' ');
      std::copy(text.begin(), text.end(), bytes.end() - static_cast<long>(text.size()));
      return "";
    case forms::kInteger: {
      const auto number = ParseWhole(text, -32768, 32767);
      if (!number) return "takes a whole number from -32768 to 32767";
      EncodeFixed16(bytes, static_cast<std::uint16_t>(*number));
      return "";
    }
    case forms::kTinyInteger: {
      const auto number = ParseWhole(text, 0, 255);
      if (!number) return "takes a whole number from 0 to 255";
      bytes[0] = static_cast<Byte>(*number);
      return "";
    }
    case forms::kNumeric:
    case forms::kDollar:
    case forms::kPercent: {
      const auto number = ParseNumber(text);
      if (!number) return "takes a number";
      layout::PutDouble(bytes, kDouble, *number);
      return "";
    }
    case forms::kDate:
      return PutChoice(text, IsDate(text), bytes.first(kDateWidth),
                       "takes a date YYYYMMDD or nothing");
    case forms::kTime:
      return PutChoice(text, IsTime(text), bytes.first(kTimeWidth), "takes a time HHMM or nothing");
    default:
      return PutText(text, bytes);
  }
}

std::string RecordValueText(const records::FieldEntry& entry, ConstByteSpan bytes) {
  switch (entry.type) {
    case forms::kLogical:
      return IsLogical(std::string(1, static_cast<char>(bytes[0]))) ? std::string(1, bytes[0]) : "";
    case forms::kZoned: {
      const std::string text = TextOf(bytes);
      return text.substr(std::min(text.size(), text.find_first_not_of(' ')));
    }
    case forms::kInteger:
      return std::to_string(DecodeSigned16(bytes));
    case forms::kTinyInteger:
      return std::to_string(bytes[0]);
    case forms::kNumeric:
    case forms::kDollar:
    case forms::kPercent:
      return NumberText(layout::GetDouble(bytes, kDouble), entry.decimals);
    case forms::kDate:
      return TextOf(bytes.first(kDateWidth));
    case forms::kTime:
      return TextOf(bytes.first(kTimeWidth));
    default:
      return TextOf(bytes);
  }
}

std::string PutConditionValue(const records::FieldEntry& entry, std::string_view text,
                              ByteSpan value) {
  if (IsNumberType(entry.type)) {
    const auto number = ParseNumber(text);
    if (!number) return "takes a number";
    std::fill(value.begin(), value.end(), 0);
    layout::PutDouble(value, kDouble, *number);
    return "";
  }
  std::fill(value.begin(), value.end(), ' ');
  switch (entry.type) {
    case forms::kLogical:
      return PutChoice(text, IsLogical(text), value.first(1), "takes Y, N or nothing");
    case forms::kDate:
      return PutChoice(text, IsDate(text) || IsAnyYearDate(text), value.first(kDateWidth),
                       "takes a date YYYYMMDD, ? and 3 characters and MMDD (any year), or "
                       "nothing");
    case forms::kTime:
      return PutChoice(text, IsTime(text), value.first(kTimeWidth), "takes a time HHMM or nothing");
    default:
      return PutText(text, value.first(std::min<std::size_t>(
                               value.size(), forms::StorageWidth(entry.type, entry.length))));
  }
}

std::string ConditionValueText(const records::FieldEntry& entry, ConstByteSpan value) {
  switch (entry.type) {
    case forms::kLogical:
    case forms::kDate:
    case forms::kTime:
      return RecordValueText(entry, value);
    default:
      if (IsNumberType(entry.type)) {
        return NumberText(layout::GetDouble(value, kDouble), entry.decimals);
      }
      // Text as it stands, leading blanks too: a Zoned value is compared as the text it is.
      return TextOf(value.first(
          std::min<std::size_t>(value.size(), forms::StorageWidth(entry.type, entry.length))));
  }
}

}  // namespace ov::setup
