/*
 * Decides which stored contact a line of an import belongs to. Find first tries the marked fields
 * through FindByFields, and falls back on the duplicate keys if that gives nothing. Those keys
 * live in a map that LearnContacts fills from the file and Learn extends, so Find knows only the
 * duplicates learned before it. Contacts written but not yet committed are taken from the sink's
 * shadow and take precedence over their copies in the file. The definition, dictionary and sink
 * are held by reference and must outlive the matcher.
 */
#include "import/contact_matcher.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "forms/field_types.h"
#include "import/value_rules.h"
#include "records/contact_record.h"
#include "records/record_number.h"

namespace ov::import {
namespace {

// The keys of P1.DAT after key 0, by the record offset of the field each begins with.
struct ContactKey {
  int number;
  const layout::Field* field;
};
const ContactKey kContactKeys[] = {
    {1, &records::contact::kCompanyName},
    {2, &records::contact::kLastName},
    {3, &records::contact::kZipCode},
    {4, &records::contact::kCompanyNumber},
};

std::string Text(ConstByteSpan record, const layout::Field& f) {
  return Trimmed(layout::GetRaw(record, f));
}

}  // namespace

int FieldAtOffset(const records::DictionaryBlock& contacts, std::size_t offset) {
  for (int f = records::kFirstOwnField; f < records::FieldCount(contacts); ++f) {
    if (records::ValueOffset(records::EntryAt(contacts, f)) == offset) return f;
  }
  return 0;
}

// Bytes from 0x80 up are kept, so letters outside ASCII are not dropped; "O'Neil & Sons" becomes
// "ONEILSONS". The unsigned char keeps std::isalnum within its permitted range.
std::string Folded(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c >= 0x80) out += static_cast<char>(std::toupper(c));
  }
  return out;
}

ContactMatcher::ContactMatcher(const ImportDefinition& definition,
                               const records::DictionaryBlock& contacts, RecordSink& sink)
    : definition_(definition), contacts_(contacts), sink_(sink) {
  for (int f = records::kFirstOwnField; f < records::FieldCount(contacts); ++f) {
    field_at_.emplace(records::ValueOffset(records::EntryAt(contacts, f)), f);
  }
}

std::string ContactMatcher::ValueOf(const FieldValues& values, std::size_t offset) const {
  const auto field = field_at_.find(offset);
  if (field == field_at_.end()) return "";
  const auto value = values.find(field->second);
  return value == values.end() ? "" : value->second;
}

// "@" and "N" keep addresses and names apart in one map, and "|" cannot occur in folded text, so
// name and company do not run together: Ann Lee of Acme Inc. gives "NANNLEE|ACMEINC". Without a
// name there is no such key, so a company alone makes no duplicate.
std::vector<std::string> ContactMatcher::DuplicateKeys(ConstByteSpan contact) const {
  std::vector<std::string> keys;
  using namespace records::contact;
  if (definition_.email_field > 0 && definition_.email_field < records::FieldCount(contacts_)) {
    const records::FieldEntry e = records::EntryAt(contacts_, definition_.email_field);
    const std::size_t at = records::ValueOffset(e);
    if (at + e.length <= contact.size()) {
      const std::string mail = Upper(Trimmed(std::string_view(
          reinterpret_cast<const char*>(contact.data() + at), static_cast<std::size_t>(e.length))));
      if (!mail.empty()) keys.push_back("@" + mail);
    }
  }
  const std::string name = Folded(Text(contact, kFirstName) + Text(contact, kLastName));
  if (!name.empty()) keys.push_back("N" + name + "|" + Folded(Text(contact, kCompanyName)));
  return keys;
}

// Must build its keys just as the overload for stored records does, or Find would miss them.
std::vector<std::string> ContactMatcher::DuplicateKeys(const FieldValues& values) const {
  std::vector<std::string> keys;
  using namespace records::contact;
  if (const auto mail = values.find(definition_.email_field);
      definition_.email_field > 0 && mail != values.end() && !Trimmed(mail->second).empty()) {
    keys.push_back("@" + Upper(Trimmed(mail->second)));
  }
  const std::string name =
      Folded(ValueOf(values, kFirstName.offset) + ValueOf(values, kLastName.offset));
  if (!name.empty()) {
    keys.push_back("N" + name + "|" + Folded(ValueOf(values, kCompanyName.offset)));
  }
  return keys;
}

void ContactMatcher::Learn(ConstByteSpan contact) {
  if (!definition_.duplicates) return;
  const std::string number = layout::GetRaw(contact, records::contact::kNumber);
  // If several contacts share a key, the one learned first keeps it.
  for (const std::string& key : DuplicateKeys(contact)) duplicates_.emplace(key, number);
}

void ContactMatcher::LearnContacts() {
  if (!definition_.duplicates) return;
  const store::Handle p1 = sink_.Handle(kContacts);
  std::vector<Byte> record(records::kContactBufferSize);
  (void)store::Start(p1, 0, "");
  while (store::ReadNext(p1, record) == 0) Learn(record);
}

// Unmarked fields and blank values are passed over, so a line with no marked value would match
// every contact; FindByFields returns before that when it has no search field.
bool ContactMatcher::Matches(const FieldValues& values, ConstByteSpan contact) const {
  for (const auto& [field, value] : values) {
    const char m = definition_.match[field];
    if ((m != 'P' && m != 'Y') || Trimmed(value).empty()) continue;
    const records::FieldEntry e = records::EntryAt(contacts_, field);
    const std::size_t at = records::ValueOffset(e);
    const int width = forms::StorageWidth(e.type, e.length);
    if (at + width > contact.size()) return false;
    if (!SameValue(value, contact.subspan(at, width), e.type)) return false;
  }
  return true;
}

std::string ContactMatcher::FindByFields(const FieldValues& values) {
  // The first 'P' field with a value gives the search, else the first 'Y' one.
  int search = 0;
  for (const char mark : {'P', 'Y'}) {
    // The map runs in order of field number, so the lowest field with the mark is taken.
    for (const auto& [field, value] : values) {
      if (definition_.match[field] == mark && !Trimmed(value).empty()) {
        search = field;
        break;
      }
    }
    if (search != 0) break;
  }
  if (search == 0) return "";
  const std::string value = Trimmed(values.at(search));
  const std::size_t at = records::ValueOffset(records::EntryAt(contacts_, search));
  std::vector<Byte> record(records::kContactBufferSize);
  // A record number leads straight to one contact, without a scan; the other marked fields must
  // still agree.
  if (at == records::contact::kNumber.offset) {
    const std::string number = FindByNumber(value);
    return !number.empty() && sink_.Read(kContacts, number, &record) == 0 && Matches(values, record)
               ? number
               : "";
  }
  // Contacts this import wrote and has not committed are read from the sink first.
  for (const auto& [number, written] : sink_.Shadow(kContacts)) {
    if (Matches(values, written)) return number;
  }
  const store::Handle p1 = sink_.Handle(kContacts);
  // Stays null when no key begins with the search field; then the whole file is read in the order
  // of key 0.
  const ContactKey* key = nullptr;
  for (const ContactKey& k : kContactKeys) {
    if (k.field->offset == at) key = &k;
  }
  const std::string prefix = Upper(value);
  (void)store::Start(p1, key != nullptr ? key->number : 0, key != nullptr ? value : "");
  while (store::ReadNext(p1, record) == 0) {
    // In key order the candidates lie together, so the first record not beginning with the value
    // ends the scan. "Smith" also lets "Smithson" through, which is left to Matches.
    if (key != nullptr && Upper(Text(record, *key->field)).compare(0, prefix.size(), prefix) != 0) {
      break;
    }
    const std::string number = layout::GetRaw(record, records::contact::kNumber);
    // The file's copy is out of date: the shadow's version was compared above and did not match.
    if (sink_.Shadow(kContacts).count(number) > 0) continue;
    if (Matches(values, record)) return number;
  }
  return "";
}

std::string ContactMatcher::FindByNumber(std::string_view value) {
  // Ten bytes is the width of a record number: a shorter value is blank-padded, a longer one cut,
  // before it is normalised.
  std::array<Byte, 10> bytes;
  bytes.fill(' ');
  std::copy_n(value.begin(), std::min<std::size_t>(value.size(), 10), bytes.begin());
  records::NormaliseRecordNumber(bytes);
  const std::string number(bytes.begin(), bytes.end());
  return sink_.Exists(kContacts, number) ? number : "";
}

std::string ContactMatcher::Find(const FieldValues& values) {
  if (std::string number = FindByFields(values); !number.empty()) return number;
  if (!definition_.duplicates) return "";
  // The e-mail key comes first, so a shared address outweighs a shared name and company.
  for (const std::string& key : DuplicateKeys(values)) {
    if (const auto found = duplicates_.find(key); found != duplicates_.end()) return found->second;
  }
  return "";
}

}  // namespace ov::import
