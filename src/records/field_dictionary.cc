#include "records/field_dictionary.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string>

#include "messages/messages.h"
#include "platform/dos/path_text.h"
#include "session/session.h"
#include "store/record_manager.h"

namespace ov::records {
namespace {

using layout::Named;

constexpr const layout::Field& kCount = Named(kFieldDictionaryLayout, "entry count");
constexpr const layout::Field& kEntries = Named(kFieldDictionaryLayout, "entries");

// Type codes of the activity fields.
constexpr Byte kTypeAlpha = 0;
constexpr Byte kTypeUpper = 1;
constexpr Byte kTypeDollar = 8;
constexpr Byte kTypeDate = 10;

struct ActivityField {
  const char* name;
  Byte type;
  Byte length;
  Byte decimals;
};

// Slots 12 to 20 of the contact dictionary.
constexpr ActivityField kActivityFields[] = {
    {"Activity Date", kTypeDate, 8, 0},  {"Activity Code", kTypeUpper, 3, 0},
    {"Follow-up Date", kTypeDate, 8, 0}, {"Follow-up Code", kTypeUpper, 3, 0},
    {"Amount", kTypeDollar, 8, 2},       {"Comment Lines", kTypeAlpha, 78, 0},
    {"Account Rep", kTypeUpper, 3, 0},   {"Completed On", kTypeDate, 8, 0},
    {"Completed By", kTypeUpper, 3, 0},
};
static_assert(std::size(kActivityFields) == kLastActivityField - kFirstActivityField + 1);

bool IsCompany(std::string_view file_name) { return file_name == kCompanyDictionaryFile; }

}  // namespace

bool ReadFieldDictionary(std::string_view file_name, DictionaryBlock* block) {
  return ReadFieldDictionaryAt(dos::JoinPath(TheSession().database_dir, file_name),
                               IsCompany(file_name), block);
}

bool ReadFieldDictionaryAt(std::string path, bool company, DictionaryBlock* block) {
  store::Handle handle = 0;
  const store::Status open = store::OpenFile(path, store::kOpenReadOnly, &handle);
  if (open != 0 && open != store::kAlreadyOpen) return false;
  DictionaryBlock read{};
  const store::Status status =
      store::ReadRecord(handle, company ? kCompanyDictionaryKey : kContactDictionaryKey, read);
  if (open == 0) (void)store::CloseFile(handle);
  if (status != 0) return false;
  const int count = layout::GetSignedWord(read, kCount);
  if (count < 0 || count > kMaxFieldEntries) return false;
  *block = read;
  return true;
}

void ExtendDictionary(DictionaryBlock& block, bool contact) {
  const int stored = layout::GetSignedWord(block, kCount);
  assert(stored >= 0 && stored <= kMaxFieldEntries);
  const int kept = std::min(stored, kMaxFieldEntries - kFirstOwnField);
  ByteSpan entries = ByteSpan(block).subspan(kEntries.offset, kEntries.Size());
  std::memmove(entries.data() + kFirstOwnField * kFieldEntrySize, entries.data(),
               kept * kFieldEntrySize);
  std::memset(entries.data(), 0, kFirstOwnField * kFieldEntrySize);
  // Slots past the moved entries are cleared too, so no dropped entry is left behind.
  const std::size_t end = (kFirstOwnField + kept) * kFieldEntrySize;
  std::memset(entries.data() + end, 0, entries.size() - end);
  layout::PutWord(block, kCount, static_cast<std::uint16_t>(kFirstOwnField + kept));
  if (!contact) return;
  for (int i = 0; i < static_cast<int>(std::size(kActivityFields)); ++i) {
    const ActivityField& field = kActivityFields[i];
    PutNamedEntry(block, kFirstActivityField + i, field.name, field.type, field.length,
                  field.decimals);
  }
}

void PutNamedEntry(DictionaryBlock& block, int slot, std::string_view name, int type, int length,
                   int decimals) {
  ByteSpan entry = layout::Bytes(ByteSpan(block), kEntries, slot);
  layout::PutText(entry, Named(kFieldEntryLayout, "name"), name);
  layout::PutByte(entry, Named(kFieldEntryLayout, "type"), static_cast<Byte>(type));
  layout::PutByte(entry, Named(kFieldEntryLayout, "length"), static_cast<Byte>(length));
  layout::PutByte(entry, Named(kFieldEntryLayout, "decimals"), static_cast<Byte>(decimals));
}

bool LoadDictionary(std::string_view file_name, DictionaryBlock* block) {
  if (!ReadFieldDictionary(file_name, block)) {
    messages::ShowOnMessageLine(kMessageNoDictionary);
    return false;
  }
  ExtendDictionary(*block, !IsCompany(file_name));
  return true;
}

int FieldCount(const DictionaryBlock& block) { return layout::GetSignedWord(block, kCount); }

FieldEntry EntryAt(const DictionaryBlock& block, int slot) {
  ConstByteSpan entry = layout::Bytes(ConstByteSpan(block), kEntries, slot);
  FieldEntry e;
  e.name = layout::GetText(entry, Named(kFieldEntryLayout, "name"));
  e.type = layout::GetByte(entry, Named(kFieldEntryLayout, "type"));
  e.length = layout::GetByte(entry, Named(kFieldEntryLayout, "length"));
  e.decimals = layout::GetByte(entry, Named(kFieldEntryLayout, "decimals"));
  e.position = layout::GetWord(entry, Named(kFieldEntryLayout, "position"));
  return e;
}

}  // namespace ov::records
