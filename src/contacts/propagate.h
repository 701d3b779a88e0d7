// Carrying a company's name and address to the contacts that use the company address.

#ifndef OV_CONTACTS_PROPAGATE_H_
#define OV_CONTACTS_PROPAGATE_H_

#include "contacts/contact_context.h"
#include "platform/coding.h"

namespace ov::contacts {

// Walks P1.DAT on the company key from the company's number while the contacts' company
// number is the company's, and rewrites each contact whose byte 395 is "Y" and whose name,
// address or country differs from the company's with the company's (records/copy_rules.h
// CopyCompanyAddress). From the second contact on, a window at rows 22-23 names each
// contact rewritten; it stays until the caller draws those rows again. Returns the number of
// contacts rewritten. Errors go to the file-error screen.
int PropagateCompany(const ContactContext& context, ConstByteSpan company);

}  // namespace ov::contacts

#endif  // OV_CONTACTS_PROPAGATE_H_
