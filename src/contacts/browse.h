// Stepping through contacts with PgUp and PgDn: along a key of P1.DAT from the contact on
// screen, or along the selection file, skipping contacts the user may not read.

#ifndef OV_CONTACTS_BROWSE_H_
#define OV_CONTACTS_BROWSE_H_

#include <cstddef>
#include <string>

#include "contacts/contact_context.h"
#include "platform/coding.h"

namespace ov::contacts {

struct BrowseState {
  bool selection = false;  // along the selection file (ContactFiles::p8) instead of a key
  int key_number = 2;
  // When not empty, only contacts whose key on key_number begins with the value (upper and
  // lower case alike, as the keys sort) belong to the browse, which starts at the value and
  // ends at the first contact that does not (a "begins with" find on the key).
  std::string value;
  std::string position;  // the key on key_number of the contact last shown
};

// Reads into `contact` the contact after (`forward`) or before the one numbered `current`
// (10 characters; blank: from the start of the browse). Returns true with the contact read,
// false at the end of the browse. Read errors go to the file-error screen.
// REQUIRES: contact holds a contact buffer.
bool StepContact(const ContactContext& context, BrowseState& browse, const std::string& current,
                 bool forward, ByteSpan contact);

// Deletes the entry of the contact numbered `number` from the selection file
// (ContactFiles::p8), searched from its start; the next step along the selection goes on
// after it. False when the selection has no entry for the contact. Errors go to the
// file-error screen.
bool DropFromSelection(const ContactContext& context, const std::string& number);

}  // namespace ov::contacts

#endif  // OV_CONTACTS_BROWSE_H_
