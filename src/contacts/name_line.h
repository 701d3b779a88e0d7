// The name line and the salutation of a contact: the two texts the contact screen makes from
// the name fields (prefix 189, first name 199, middle initial 214, last name 215).

#ifndef OV_CONTACTS_NAME_LINE_H_
#define OV_CONTACTS_NAME_LINE_H_

#include <cstddef>
#include <string>

#include "platform/coding.h"
#include "records/contact_record.h"

namespace ov::contacts {

constexpr std::size_t kNameLineWidth = 65;
// The bytes of the prefix and the names, remembered to tell which of them the user edited.
constexpr std::size_t kNamesOffset = records::contact::kNamePrefix.offset;
constexpr std::size_t kNamesWidth = records::contact::kLastName.End() - kNamesOffset;

// Prefix, first name, middle initial followed by ".", last name, each trimmed and only when
// not empty, separated by one blank, padded with blanks to kNameLineWidth; 65 blanks when
// first name, initial and last name are all empty.
// REQUIRES: contact holds the fixed fields.
std::string NameLine(ConstByteSpan contact);

// Recomputes the salutation (30 characters at 235) after the names were edited; `remembered`
// is the copy of bytes 189..234 taken when they were last shown. Unchanged when the salutation
// is set and no name changed; "Sir/Madam" without names; the formal form (the prefix, a blank,
// the last name) when `formal` is set or the first name is only an initial ("", "J", "J.",
// "J. K."), made only when the prefix or the last name changed; else the first name, made only
// when it changed. Returns true when the salutation changed.
// REQUIRES: contact holds the fixed fields; remembered.size() == kNamesWidth.
bool UpdateSalutation(ByteSpan contact, ConstByteSpan remembered, bool formal);

}  // namespace ov::contacts

#endif  // OV_CONTACTS_NAME_LINE_H_
