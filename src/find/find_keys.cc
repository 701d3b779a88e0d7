/*
 * Builds the list of keys a find can offer and tells how values of a key are typed and how wide.
 * For contacts the list comes from a stored record looked up by the session's database name; for
 * companies it is pieced together from two fixed record fields and their dictionary entries. A
 * failed read gives back a table without keys, so the list has to be tested before it is indexed.
 */
#include "find/find_keys.h"

#include <algorithm>

#include "platform/layout.h"
#include "records/company_record.h"
#include "records/contact_record.h"
#include "records/field_dictionary.h"
#include "records/volume_records.h"
#include "session/session.h"

namespace ov::find {
namespace {

constexpr int kUpperType = 1, kZonedType = 5;
constexpr int kDateType = 10, kPhoneType = 11, kIntlPhoneType = 12, kTimeType = 13;

// Cut first, then padded, so that short and long names alike end at kKeyNameWidth characters: a
// 4-character name gets 11 blanks.
std::string Name(std::string_view name) {
  std::string padded(name.substr(0, kKeyNameWidth));
  padded.resize(kKeyNameWidth, ' ');
  return padded;
}

}  // namespace

KeyTable LoadKeyTable(store::Handle volume, Target target) {
  KeyTable table;
  if (target == Target::kCompanies) {
    // P2.DAT's keys: 0 the company number, 1 the company name; named by the dictionary.
    records::DictionaryBlock dictionary{};
    if (!records::ReadFieldDictionary(records::kCompanyDictionaryFile, &dictionary)) return table;
    const layout::Field* fields[] = {&records::company::kNumber, &records::company::kCompanyName};
    for (int key_number = 0; key_number < 2; ++key_number) {
      const layout::Field& field = *fields[key_number];
      // A key whose field has no dictionary entry is left out, so list index and key number can
      // differ: without the number field, the name key stands at index 0 with key_number 1.
      for (int slot = 0; slot < records::FieldCount(dictionary); ++slot) {
        const records::FieldEntry entry = records::EntryAt(dictionary, slot);
        if (static_cast<std::size_t>(entry.position) + 2 != field.offset) continue;
        table.keys.push_back({Name(entry.name), entry.type, static_cast<int>(field.width),
                              entry.decimals, key_number});
        break;
      }
    }
    return table;
  }
  std::vector<Byte> record(records::kKeyTableRecordSize, 0);
  const std::string key =
      records::VolumeKindKey(records::kKeyTableKind, TheSession().database_name);
  if (store::ReadRecord(volume, key, record) != 0) return table;
  const ConstByteSpan bytes(record);
  // Capped so that a larger stored count cannot lead the loop past the last entry.
  const int count = std::min<int>(layout::GetWord(bytes, records::KeyTableField("key count")),
                                  static_cast<int>(records::kKeyTableMaxKeys));
  for (int i = 0; i < count; ++i) {
    const ConstByteSpan entry = layout::Bytes(bytes, records::KeyTableField("keys"), i);
    FindKey found;
    found.name = Name(layout::GetText(entry, records::KeyEntryField("name")));
    found.type = layout::GetByte(entry, records::KeyEntryField("field type"));
    found.width = layout::GetWord(entry, records::KeyEntryField("width"));
    found.decimals = layout::GetWord(entry, records::KeyEntryField("decimals"));
    found.key_number = i;
    table.keys.push_back(found);
  }
  table.company_key = layout::GetWord(bytes, records::KeyTableField("company key"));
  return table;
}

FindKey FieldKey(const std::string& name, int type, int length, int decimals, int position) {
  // Position 10 gives record offset 12. A real key keeps field_offset at -1, which is how the two
  // are told apart.
  return {Name(name), type, length, decimals, 0, position + 2};
}

int ValueEditorType(int type) {
  switch (type) {
    case kDateType:
    case kPhoneType:
    case kIntlPhoneType:
    case kTimeType:
    case kZonedType:
    case kUpperType:
    case kCodedUpperType:
    case 0:
      return type;
    // Type 2 is typed as type 3; a type not listed here, such as 7, falls to type 5.
    case kCodedType:
      return kCodedUpperType;
    default:
      return kZonedType;
  }
}

int ValueWindow(const FindKey& key, int widest) {
  switch (key.type) {
    case kDateType:
      return 8;
    case kPhoneType:
      return 10;
    case kIntlPhoneType:
      return 20;
    case kTimeType:
      return 4;
    default:
      // With `widest` 30, a width of 0 gives 1 and a width of 40 gives 30. The fixed widths above
      // ignore `widest`.
      return std::clamp(key.width, 1, widest);
  }
}

const layout::Field& OwnerField(Target target) {
  return target == Target::kContacts ? records::contact::kOwnerCode : records::company::kOwnerCode;
}

const layout::Field& CountryField(Target target) {
  return target == Target::kContacts ? records::contact::kCountryCode
                                     : records::company::kCountryCode;
}

}  // namespace ov::find
