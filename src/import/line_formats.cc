/*
 * Cuts import lines into values, at commas or at fixed columns, and turns the values of a field
 * description line into a FieldDescription. Descriptions can be split either way before
 * ParseDescription checks them, and the checked ones then tell SliceFixed where to cut. No state
 * is kept between calls. Functions that can fail return the reason, or "" when all went well.
 */
#include "import/line_formats.h"

#include <charconv>

#include "ui/text.h"

namespace ov::import {
namespace {

// Leading blanks are allowed, but the rest must be a whole number to its last character: " 12"
// gives 12, while "12 " and "" set `ok` to false.
int Number(const std::string& text, bool* ok) {
  std::string_view t = text;
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  *ok = error == std::errc() && end == t.data() + t.size() && !t.empty();
  return value;
}

}  // namespace

std::string SplitDelimited(std::string_view line, std::vector<std::string>* values) {
  values->clear();
  std::string value;
  bool quoted = false, has_quote = false;
  auto finish = [&]() -> std::string {
    ui::TrimRight(value);
    // Blanks before a quoted value go, those before an unquoted one stay: ` "Smith, J" , x` gives
    // `Smith, J` and ` x`. Quotes doubled inside a value are kept doubled.
    if (has_quote) value.erase(0, value.find_first_not_of(' '));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    if (value.size() > kMaxValue) {
      return "value " + std::to_string(values->size() + 1) + " is longer than " +
             std::to_string(kMaxValue) + " characters";
    }
    if (static_cast<int>(values->size()) == kMaxColumns) {
      return "more than " + std::to_string(kMaxColumns) + " values";
    }
    values->push_back(std::move(value));
    value.clear();
    has_quote = false;
    return "";
  };
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      has_quote = true;
    }
    if (c == ',' && !quoted) {
      if (std::string error = finish(); !error.empty()) return error;
      continue;
    }
    value += c;
  }
  // The last value has no comma behind it, so it is finished here; an empty line thus gives one
  // empty value.
  return finish();
}

std::string ParseDescription(const std::vector<std::string>& values, FieldDescription* out) {
  if (values.size() < 5) return "a field description needs at least five values";
  bool ok_width = false, ok_decimals = false;
  out->name = values[0].substr(0, 15);
  out->type = values[1].empty() ? 'a' : values[1][0];
  out->width = Number(values[2], &ok_width);
  out->decimals = Number(values[3], &ok_decimals);
  out->code_kind = values[4].empty() ? ' ' : values[4][0];
  bool ok_start = true;
  // Only a missing sixth value means 0; one that is present but empty is refused below.
  out->start = values.size() > 5 ? Number(values[5], &ok_start) : 0;
  if (!ok_width || out->width <= 0 || out->width > 3070) return "a field width is not a number";
  if (!ok_decimals || !ok_start || out->start < 0) return "a field description is not a number";
  return "";
}

std::vector<std::string> FixedDescriptionValues(std::string_view rest) {
  static constexpr std::pair<std::size_t, std::size_t> kParts[] = {{0, 15}, {15, 1}, {16, 2},
                                                                   {18, 1}, {19, 1}, {20, 4}};
  std::vector<std::string> values;
  for (const auto& [from, width] : kParts) {
    std::string value(from < rest.size() ? rest.substr(from, width) : std::string_view());
    ui::TrimRight(value);
    // Number accepts no trailing blanks, so both ends are trimmed here.
    value.erase(0, value.find_first_not_of(' '));
    values.push_back(std::move(value));
  }
  return values;
}

std::vector<std::string> SliceFixed(std::string_view line,
                                    const std::vector<FieldDescription>& descriptions) {
  std::vector<std::string> values;
  for (const FieldDescription& d : descriptions) {
    // Starts count from 1: start 16 with width 2 takes offsets 15 and 16. A line that ends too
    // early gives a shortened or empty value, so values and descriptions keep the same index.
    const std::size_t from = d.start > 0 ? static_cast<std::size_t>(d.start - 1) : 0;
    std::string value(from < line.size() ? line.substr(from, d.width) : std::string_view());
    ui::TrimRight(value);
    values.push_back(std::move(value));
  }
  return values;
}

}  // namespace ov::import
