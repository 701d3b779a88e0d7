#include "records/code_record.h"

#include <algorithm>

#include "ui/text.h"

namespace ov::records {

std::size_t CodeWidth(char kind) {
  switch (kind) {
    case kActivityCodes:
    case kFollowUpCodes:
    case kAccountReps:
      return 3;
    case kStates:
    case kCountries:
      return 2;
    default:
      return kCodeKeyWidth - 1;
  }
}

std::span<const layout::Field> CodeFieldsOf(char kind) {
  switch (kind) {
    case kTitles:
      return kTitleCodeFields;
    case kNamePrefixes:
      return kPrefixCodeFields;
    case kAccountReps:
      return kRepCodeFields;
    case kCountries:
      return kCountryCodeFields;
    default:
      return kCodeFields;
  }
}

std::string CodeKey(char kind, std::string_view code) {
  const std::string_view text = code.substr(0, code.find('\0'));
  std::string key(kCodeKeyWidth, ' ');
  key[0] = kind;
  text.copy(key.data() + 1, std::min(text.size(), CodeWidth(kind)));
  return key;
}

std::string CountryKey(std::string_view country_code) {
  const bool empty = ui::IsBlank(country_code.data(), static_cast<int>(country_code.size()));
  return CodeKey(kCountries, empty ? std::string_view("US") : country_code);
}

std::string CodeDescription(ConstByteSpan record) {
  if (record.size() < 2) return "";
  const auto key_field = layout::Named(kCodeFields, "key");
  record = record.first(std::min<std::size_t>(record.size(), DecodeFixed16(record)));
  if (record.size() < key_field.End()) return "";
  const auto fields = CodeFieldsOf(static_cast<char>(record[key_field.offset]));
  const layout::Field* description = layout::FindField(fields, "description");
  if (record.size() < description->End()) return "";
  std::string text = layout::GetText(record, *description);
  ui::TrimRight(text);
  return text;
}

}  // namespace ov::records
