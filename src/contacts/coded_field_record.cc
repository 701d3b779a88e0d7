#include "contacts/coded_field_record.h"

#include <array>
#include <cctype>

namespace ov::contacts {

using layout::Named;

constexpr std::size_t kNameWidth = 15;

std::string CodedFieldKey(std::string_view field_name) {
  std::string key = "F" + std::string(field_name.substr(0, kNameWidth));
  key.resize(1 + kNameWidth, ' ');
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

std::optional<CodedField> ReadCodedField(store::Handle handle, std::string_view field_name) {
  std::array<Byte, kCodedFieldRecordSize> record{};
  if (store::ReadRecord(handle, CodedFieldKey(field_name), record) != 0) return std::nullopt;
  CodedField field;
  field.mark = static_cast<char>(layout::GetByte(record, Named(kCodedFieldLayout, "mark")));
  field.code_width = layout::GetByte(record, Named(kCodedFieldLayout, "code width"));
  field.code_file = layout::GetText(record, Named(kCodedFieldLayout, "code file"));
  field.key_prefix = layout::GetText(record, Named(kCodedFieldLayout, "key prefix"));
  return field;
}

}  // namespace ov::contacts
