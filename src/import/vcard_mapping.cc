/*
 * Turns a parsed vCard into contact field values by reading the export's table of vCard parts
 * backwards. The constructor looks up what the table cannot give: the number and name suffix
 * fields, the database's name and the country codes by name. Values then runs each property past
 * the table, gathers the text by field in UTF-8, falls back on the formatted name when the card
 * names nobody otherwise, and converts to stored text at the end.
 */
#include "import/vcard_mapping.h"

#include <vector>

#include "export/vcard_text.h"
#include "import/value_rules.h"
#include "records/contact_record.h"

namespace ov::import {
namespace {

using exporting::VCardPart;
using exporting::VCardSource;

// The name of a property without its parameters ("TEL" of "TEL;TYPE=fax").
std::string_view PropertyName(std::string_view property) {
  return property.substr(0, property.find(';'));
}

bool IsFax(std::string_view property) { return Upper(property).find("FAX") != std::string::npos; }

// Whether the table's part takes the card's property: the same name, and for TEL the same
// kind (fax or not).
bool Takes(const VCardPart& part, const VcardProperty& p) {
  if (PropertyName(part.property) != p.name) return false;
  if (p.name != "TEL") return true;
  const auto types = p.parameters.find("TYPE");
  // A TEL without a TYPE counts as not a fax.
  const bool fax = types != p.parameters.end() && IsFax(types->second);
  return fax == IsFax(part.property);
}

// The lines of a text, empty ones kept.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t from = 0;;) {
    const std::size_t end = text.find('\n', from);
    lines.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
    if (end == std::string::npos) return lines;
    from = end + 1;
  }
}

}  // namespace

VcardMapping::VcardMapping(const records::DictionaryBlock& contacts, int email_field,
                           int notes_field, const std::string& database, store::Handle p3)
    : contacts_(contacts), email_field_(email_field), notes_field_(notes_field), suffix_field_(0) {
  number_field_ = FieldAtOffset(contacts, records::contact::kNumber.offset);
  // 0 stands for no such field, and Values drops what is meant for it. If several fields bear the
  // name, the last one is used.
  for (int f = records::kFirstOwnField; f < records::FieldCount(contacts); ++f) {
    if (Upper(Trimmed(records::EntryAt(contacts, f).name)) == "NAME SUFFIX") suffix_field_ = f;
  }
  for (char c : Trimmed(database))
    database_ += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (p3 == 0) return;
  std::vector<Byte> code(1024, 0);
  (void)store::Start(p3, 0, "6");
  // Reading ends at the first record with another character at offset 2, or at any status but 0.
  // emplace keeps the code found first when a name comes twice.
  while (store::ReadNext(p3, code) == 0 && code[2] == '6') {
    const std::string key = Trimmed(std::string(code.begin() + 3, code.begin() + 12));
    const std::string name = Upper(Trimmed(std::string(code.begin() + 12, code.begin() + 32)));
    if (!key.empty() && !name.empty()) countries_.emplace(name, key);
  }
}

std::string VcardMapping::Values(const Vcard& card, FieldValues* values) const {
  FieldValues utf8;
  auto put = [&](int field, const std::string& value) {
    // The first value that is not empty keeps the field, so later properties of the card can fill
    // gaps but never replace anything.
    if (field > 0 && !value.empty() && utf8.count(field) == 0) utf8[field] = value;
  };
  std::string formatted_name;
  for (const VcardProperty& p : card.properties) {
    if (p.name == "FN") formatted_name = p.components.empty() ? "" : p.components[0];
    if (p.name == "UID" && !p.components.empty()) {
      // "urn:ov:SALES:41": a contact of this database.
      std::string uid = p.components[0];
      // The prefix is 7 characters long, which leaves "SALES:41". The number 41 is taken only when
      // the part before the colon is this database's name; under another name it would point at an
      // unrelated contact.
      if (Upper(uid).rfind("URN:OV:", 0) == 0) uid.erase(0, 7);
      const std::size_t colon = uid.find(':');
      if (colon != std::string::npos && Upper(uid.substr(0, colon)) == database_) {
        put(number_field_, uid.substr(colon + 1));
      }
    }
    // The street lines of ADR, and any other value the table spreads over several fields,
    // go to those fields in table order, a line each.
    std::map<int, int> lines_taken;  // component -> lines taken so far
    for (const VCardPart& part : exporting::kVCardParts) {
      if (!Takes(part, p) || part.component >= static_cast<int>(p.components.size())) continue;
      int field = 0;
      switch (part.source) {
        case VCardSource::kRecord:
          field = FieldAtOffset(contacts_, part.offset);
          break;
        case VCardSource::kNameSuffix:
          field = suffix_field_;
          break;
        case VCardSource::kEmail:
          field = email_field_;
          break;
        case VCardSource::kNote:
          field = notes_field_;
          break;
      }
      std::string value = p.components[part.component];
      // A phone number may come as a URI: "tel:212-555-1234" becomes "212-555-1234".
      if (p.name == "TEL" && Upper(value).rfind("TEL:", 0) == 0) value.erase(0, 4);
      if (p.name == "ADR" && part.component == 2) {
        // Each table entry for the street takes the next line: of "12 Main St\nFloor 3" the first
        // field gets "12 Main St", the second "Floor 3". Lines beyond the table's entries are
        // dropped. The split has to come before Utf8ToStored, which turns line breaks into blanks.
        const std::vector<std::string> lines = Lines(value);
        const int line = lines_taken[part.component]++;
        value = line < static_cast<int>(lines.size()) ? lines[line] : "";
      }
      if (part.offset == records::contact::kMiddleInitial.offset &&
          part.source == VCardSource::kRecord) {
        value = value.substr(0, 1);
      }
      // Up to two characters are taken as a code already. Longer text is looked up as a name, and
      // an unknown one becomes empty, which put ignores.
      if (part.country && value.size() > 2) {
        const auto code = countries_.find(Upper(Trimmed(value)));
        value = code != countries_.end() ? code->second : "";
      }
      put(field, value);
    }
  }
  const int first = FieldAtOffset(contacts_, records::contact::kFirstName.offset);
  const int last = FieldAtOffset(contacts_, records::contact::kLastName.offset);
  // The last word becomes the last name and the rest the first name: "Mary Ann Smith" gives "Mary
  // Ann" and "Smith". A single word goes to the last name alone.
  if (utf8.count(first) == 0 && utf8.count(last) == 0 && !formatted_name.empty()) {
    const std::size_t blank = formatted_name.rfind(' ');
    put(last, blank == std::string::npos ? formatted_name : formatted_name.substr(blank + 1));
    if (blank != std::string::npos) put(first, formatted_name.substr(0, blank));
  }
  for (const auto& [field, text] : utf8) {
    if (field <= 0 || field >= records::FieldCount(contacts_)) continue;
    std::string stored;
    // Converting only now means that a character which cannot be stored refuses the card only if
    // it is in a value that a field takes. On such a return the values converted before it are
    // already in the result, so the caller must not use them.
    if (std::string why = Utf8ToStored(text, &stored); !why.empty()) return why;
    (*values)[field] = Trimmed(stored);
  }
  return "";
}

}  // namespace ov::import
