#include "records/code_record.h"

#include <algorithm>
#include <cstdio>

#include "ui/text.h"

namespace ov::records {
namespace {

// The code width of the kinds keyed "%c%W.Ws"; 0 for kinds keyed by kind and code as given.
int FormattedWidth(char kind) {
  switch (kind) {
    case kActivityCodes:
    case kFollowUpCodes:
    case kAccountReps:
      return 3;
    case kStates:
    case kCountries:
      return 2;
    case kTitles:
    case kNamePrefixes:
      return 9;
    default:
      return 0;
  }
}

}  // namespace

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
  constexpr int kMaxCode = static_cast<int>(kCodeKeyWidth) - 1;
  const std::string text(code.substr(0, code.find('\0')));
  const int width = FormattedWidth(kind);
  char key[kCodeKeyWidth + 1];
  if (width > 0) {
    std::snprintf(key, sizeof key, "%c%*.*s", kind, width, width, text.c_str());
  } else {
    std::snprintf(key, sizeof key, "%c%.*s", kind, kMaxCode, text.c_str());
  }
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
