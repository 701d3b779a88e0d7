/*
 * Turns a counter record into the fixed-width text a screen edits, and back again. The record
 * holds the last number handed out while the form shows the next one, so building adds 1 and
 * taking subtracts 1. Taking a form runs the field checks first and changes the record only when
 * they all pass.
 */
#include "utilities/ovcounter/counter_form.h"

#include <cstdio>
#include <string>

namespace ov::counter {
namespace {

constexpr const layout::Field& kPrefix = layout::Named(kCounterFormFields, "prefix");
constexpr const layout::Field& kNext = layout::Named(kCounterFormFields, "next number");
constexpr const layout::Field& kSecondNext =
    layout::Named(kCounterFormFields, "second next number");

// Returns the full field width, padding included, so the prefix check gets three characters from a
// form.
std::string FieldText(const CounterForm& form, const layout::Field& field) {
  return std::string(reinterpret_cast<const char*>(form.data()) + field.offset, field.width);
}

}  // namespace

CounterForm BuildForm(const records::CounterRecord& record) {
  std::string prefix(
      reinterpret_cast<const char*>(record.data()) + records::counter::kIdPrefix.offset,
      records::counter::kIdPrefix.width);
  // A zero byte would end the %s early and the padding would then go on the left: "A" and two
  // zeros would become "  A" instead of "A  ".
  for (char& c : prefix) {
    if (c == '\0') c = ' ';
  }
  const auto first = static_cast<std::int32_t>(layout::GetLong(record, records::counter::kCounter));
  const auto second =
      static_cast<std::int32_t>(layout::GetLong(record, records::counter::kSecondCounter));
  // Widening to long long before adding 1 keeps a counter of 2147483647 from overflowing.
  char text[64];
  std::snprintf(text, sizeof text, "%3.3s%10lld%10lld", prefix.c_str(),
                static_cast<long long>(first) + 1, static_cast<long long>(second) + 1);
  CounterForm form{};
  layout::PutText(form, kPrefix, std::string_view(text, 3));
  layout::PutText(form, kNext, std::string_view(text + 3, 10));
  layout::PutText(form, kSecondNext, std::string_view(text + 13, 10));
  return form;
}

bool IsValidPrefix(std::string_view prefix) {
  if (prefix.find_first_not_of(' ') == std::string_view::npos) return true;
  if (prefix.size() != 3) return false;
  for (char c : prefix) {
    // A blank among letters fails here, so "AB " is refused although an all-blank prefix passes.
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')) return false;
  }
  return true;
}

std::optional<std::int32_t> LastHandedOut(std::string_view text) {
  // As C's atol reads it: blanks, a sign, then the digits up to the first other character.
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  const bool negative = at < text.size() && text[at] == '-';
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
  std::int64_t number = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    number = number * 10 + (text[at] - '0');
    // Checked at each digit, so a long run of digits can't overflow the 64-bit total; a negative
    // number gives 0 whatever its size.
    if (number > kLargestNumber) {
      if (negative) return 0;
      return std::nullopt;
    }
  }
  // "242" gives 241, while "1", "0" and a blank field give 0.
  if (negative || number <= 1) return 0;
  return static_cast<std::int32_t>(number - 1);
}

int WrongField(const CounterForm& form) {
  if (!IsValidPrefix(FieldText(form, kPrefix))) return 0;
  if (!LastHandedOut(FieldText(form, kNext))) return 1;
  if (!LastHandedOut(FieldText(form, kSecondNext))) return 2;
  return -1;
}

bool TakeForm(const CounterForm& form, records::CounterRecord* record) {
  // Past this check both LastHandedOut calls below hold a value, so dereferencing them is valid.
  if (WrongField(form) >= 0) return false;
  layout::PutText(*record, records::counter::kIdPrefix, FieldText(form, kPrefix));
  layout::PutLong(*record, records::counter::kCounter,
                  static_cast<std::uint32_t>(*LastHandedOut(FieldText(form, kNext))));
  layout::PutLong(*record, records::counter::kSecondCounter,
                  static_cast<std::uint32_t>(*LastHandedOut(FieldText(form, kSecondNext))));
  return true;
}

}  // namespace ov::counter
