// The task's selection file (P8.SRT) as the contact screens change it.

#ifndef OV_CONTACTS_SELECTION_FILE_H_
#define OV_CONTACTS_SELECTION_FILE_H_

#include <string>

#include "contacts/contact_context.h"

namespace ov::contacts {

// Deletes the entry of the contact numbered `number` from the selection file
// (records::DatabaseFiles::p8), searched from its start; the next step along the selection goes on
// after it. False when the selection has no entry for the contact. Errors go to the
// file-error screen.
bool DropFromSelection(const ContactContext& context, const std::string& number);

}  // namespace ov::contacts

#endif  // OV_CONTACTS_SELECTION_FILE_H_
