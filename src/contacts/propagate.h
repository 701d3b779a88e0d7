// Carrying a company's name and address to the contacts that use the company address.

#ifndef OV_CONTACTS_PROPAGATE_H_
#define OV_CONTACTS_PROPAGATE_H_

#include <string>

#include "contacts/contact_context.h"
#include "platform/coding.h"

namespace ov::contacts {

// Walks P1.DAT on the company key from the company's number while the contacts' company
// number is the company's, and rewrites each contact whose byte 395 is "Y" and whose name,
// address or country differs from the company's with the company's (records/copy_rules.h
// CopyCompanyAddress). A contact another process holds locked cannot be written: its holder
// carries the change in when it saves the contact or lets it go (ReleaseContact). From the
// second contact on, a window at rows 22-23 names each contact rewritten; it stays until the
// caller draws those rows again. Returns the number of contacts rewritten. Other errors go to
// the file-error screen. The company is stored first, so that a holder letting go meanwhile
// finds its new address.
int PropagateCompany(const ContactContext& context, ConstByteSpan company);

// Carries into `contact` what the company's address changed from `before` to `after` (two
// company records): each byte of the address (CopyCompanyAddress) where they differ; the
// contact's other bytes, and its own values where the company did not change, stay. True
// when the contact changed.
// REQUIRES: the three hold at least their fixed fields.
bool CarryAddressChanges(ConstByteSpan before, ConstByteSpan after, ByteSpan contact);

// Lets go of the contact `number` that this process holds locked in P1.DAT. `taken` is the
// company record the contact last took its address from (zeros when it took none). When the
// stored contact still uses that company's address, what the company's stored address
// changed since is carried into it first (CarryAddressChanges): a propagation could not
// rewrite it while it was locked here. Once the lock is gone the company is read again; when
// its address changed meanwhile the contact is locked and the change carried in too, so that
// no change of the company is left out by both sides. A contact another process has locked
// by then is left to that process. Errors go to the file-error screen.
void ReleaseContact(const ContactContext& context, const std::string& number, ConstByteSpan taken);

}  // namespace ov::contacts

#endif  // OV_CONTACTS_PROPAGATE_H_
