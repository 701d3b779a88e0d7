#include "dictionary/coded_field_record.h"

#include <array>
#include <cctype>

#include "forms/code_list.h"
#include "platform/dos/path_text.h"
#include "session/session.h"
#include "ui/text.h"

namespace ov::dictionary {

using layout::Named;

constexpr std::size_t kNameWidth = 15;
// Where a code record holds its description.
constexpr std::size_t kDescriptionOffset = 12;
constexpr std::size_t kDescriptionWidth = 20;

std::string CodedFieldKey(std::string_view field_name) {
  std::string key = "F" + std::string(field_name.substr(0, kNameWidth));
  key.resize(1 + kNameWidth, ' ');
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

std::optional<std::string> CodeDescription(const CodedField& field, std::string_view value) {
  if (field.key_prefix.empty()) return std::nullopt;
  std::string file = field.code_file;
  ui::TrimRight(file);
  std::string path = dos::JoinPath(TheSession().database_dir, file);
  store::Handle handle = 0;
  const store::Status open = store::OpenFile(path, store::kOpenReadOnly, &handle);
  if (open != 0 && open != store::kAlreadyOpen) return std::nullopt;
  std::array<Byte, kDescriptionOffset + kDescriptionWidth> record{};
  forms::CodeLookup lookup;
  lookup.file = file;
  lookup.prefix = field.key_prefix.substr(0, 1);
  const store::Status status =
      store::ReadRecord(handle, forms::LookupKey(lookup, handle, value), record);
  if (open == 0) (void)store::CloseFile(handle);
  if (status != 0) return std::nullopt;
  return GetText(ConstByteSpan(record).subspan(kDescriptionOffset, kDescriptionWidth));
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

}  // namespace ov::dictionary
