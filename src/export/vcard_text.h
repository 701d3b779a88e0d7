// The vCards the system writes and reads (vCard 3.0, RFC 2426, and 4.0, RFC 6350): one card a
// contact, lines ended by CR LF and folded at 75 octets, text values escaped.
//
// Where each property's value lies in a contact (kVCardParts): a record field by offset and
// width, the dictionary field named "Name Suffix", or the fields the export definition names
// for the e-mail address and the note. Components of a structured value given by several
// fields (the street of ADR) hold them one a line. Besides these a card has FN (prefix, first
// name, middle initial, last name and suffix, or the company name when they are all empty),
// UID (urn:ov:<database>:<record number>, the same in every export of the contact) and REV
// (the date of the last change).

#ifndef OV_EXPORT_VCARD_TEXT_H_
#define OV_EXPORT_VCARD_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "records/contact_record.h"

namespace ov::exporting {

inline constexpr char kVCardLineEnd[] = "\r\n";
constexpr std::size_t kVCardLineOctets = 75;

enum class VCardSource {
  kRecord,      // the bytes at offset, width
  kNameSuffix,  // the dictionary field "Name Suffix"
  kEmail,       // the field the definition names for the e-mail address
  kNote,        // the field the definition names for the note
};

struct VCardPart {
  std::string_view property;  // with its parameters: "TEL;TYPE=work,voice"
  int component;              // its place in a structured value (N, ADR), from 0
  int components;             // the components of the value: 1 for a plain one
  VCardSource source;
  std::size_t offset, width;  // kRecord
  bool country = false;       // a country code, written as its country's name when known
};

namespace vcard_offsets {
constexpr std::size_t kAddress1 = 42, kAddress2 = 72, kAddress3 = 102, kCity = 132, kState = 152;
}  // namespace vcard_offsets

inline constexpr VCardPart kVCardParts[] = {
    {"N", 0, 5, VCardSource::kRecord, records::contact::kLastName.offset, 20},
    {"N", 1, 5, VCardSource::kRecord, records::contact::kFirstName.offset, 15},
    {"N", 2, 5, VCardSource::kRecord, records::contact::kMiddleInitial.offset, 1},
    {"N", 3, 5, VCardSource::kRecord, records::contact::kNamePrefix.offset, 10},
    {"N", 4, 5, VCardSource::kNameSuffix, 0, 0},
    {"ORG", 0, 1, VCardSource::kRecord, records::contact::kCompanyName.offset, 30},
    {"TITLE", 0, 1, VCardSource::kRecord, records::contact::kJobTitle.offset, 30},
    {"TEL;TYPE=work,voice", 0, 1, VCardSource::kRecord, records::contact::kCompanyPhone.offset, 20},
    {"TEL;TYPE=fax", 0, 1, VCardSource::kRecord, records::contact::kFaxNumber.offset, 20},
    {"ADR;TYPE=work", 2, 7, VCardSource::kRecord, vcard_offsets::kAddress1, 30},
    {"ADR;TYPE=work", 2, 7, VCardSource::kRecord, vcard_offsets::kAddress2, 30},
    {"ADR;TYPE=work", 2, 7, VCardSource::kRecord, vcard_offsets::kAddress3, 30},
    {"ADR;TYPE=work", 3, 7, VCardSource::kRecord, vcard_offsets::kCity, 20},
    {"ADR;TYPE=work", 4, 7, VCardSource::kRecord, vcard_offsets::kState, 2},
    {"ADR;TYPE=work", 5, 7, VCardSource::kRecord, records::contact::kZipCode.offset, 10},
    {"ADR;TYPE=work", 6, 7, VCardSource::kRecord, records::contact::kCountryCode.offset, 2, true},
    {"EMAIL;TYPE=work", 0, 1, VCardSource::kEmail, 0, 0},
    {"NOTE", 0, 1, VCardSource::kNote, 0, 0},
};

// A text value escaped: "\" as "\\", a line end as "\n", "," as "\," and ";" as "\;".
std::string EscapeVCardText(std::string_view text);

// `line` (without its end) folded: after each 75 octets a CR LF and a blank, never inside a
// UTF-8 character; ended by CR LF.
std::string FoldVCardLine(std::string_view line);

}  // namespace ov::exporting

#endif  // OV_EXPORT_VCARD_TEXT_H_
