#include "find/key_codes.h"

#include "dictionary/coded_field_record.h"
#include "platform/dos/path_text.h"
#include "records/field_dictionary.h"
#include "session/session.h"
#include "ui/field_entry_layout.h"

namespace ov::find {
namespace {

std::string TrimRight(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

}  // namespace

KeyCodes::KeyCodes(Target target) {
  const char* file = target == Target::kContacts ? records::kContactDictionaryFile
                                                 : records::kCompanyDictionaryFile;
  have_dictionary_ = Open(dos::JoinPath(TheSession().database_dir, file), &dictionary_);
}

KeyCodes::~KeyCodes() {
  for (store::Handle handle : opened_) (void)store::CloseFile(handle);
}

bool KeyCodes::Open(std::string path, store::Handle* handle) {
  const store::Status status = store::OpenFile(path, store::kOpenReadOnly, handle);
  if (status == 0) opened_.push_back(*handle);
  return status == 0 || status == store::kAlreadyOpen;
}

std::optional<forms::CodeLookup> KeyCodes::LookupFor(const std::string& field_name) {
  if (!have_dictionary_) return std::nullopt;
  const std::optional<dictionary::CodedField> coded =
      dictionary::ReadCodedField(dictionary_, TrimRight(field_name));
  if (!coded || !coded->ShownCoded()) return std::nullopt;
  forms::CodeLookup lookup;
  lookup.file = TrimRight(coded->code_file);
  lookup.prefix = TrimRight(coded->key_prefix);
  store::Handle handle = 0;
  if (lookup.file.empty() ||
      !Open(dos::JoinPath(TheSession().database_dir, lookup.file), &handle)) {
    return std::nullopt;
  }
  return lookup;
}

std::vector<Byte> ValueEntry(ConstByteSpan fixed, const std::optional<forms::CodeLookup>& lookup) {
  std::vector<Byte> entry(fixed.begin(), fixed.begin() + ui::kEntryFixedSize);
  const ByteSpan bytes(entry);
  layout::PutByte(bytes, ui::EntryField("has default"), 0);
  layout::PutByte(bytes, ui::EntryField("check kind"), lookup ? forms::kCheckCodeShown : 0);
  if (lookup) {
    entry.resize(ui::kEntryFixedSize + forms::kCodeLookupSize, 0);
    const ByteSpan check = ByteSpan(entry).subspan(ui::kEntryFixedSize);
    using forms::code_lookup_layout::kCodeLookupFields;
    layout::PutText(check, layout::Named(kCodeLookupFields, "file"), lookup->file);
    layout::PutText(check, layout::Named(kCodeLookupFields, "prefix"), lookup->prefix);
  }
  layout::PutWord(ByteSpan(entry), ui::EntryField("length"),
                  static_cast<std::uint16_t>(entry.size()));
  return entry;
}

}  // namespace ov::find
