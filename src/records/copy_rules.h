// The copies from a company into a contact: when a contact is added for the company, and
// when a contact is kept on the company address (its byte 395 is "Y") as the company's
// address changes or the contact is read.

#ifndef OV_RECORDS_COPY_RULES_H_
#define OV_RECORDS_COPY_RULES_H_

#include "platform/coding.h"

namespace ov::records {

// Copies into a new contact of the company: company bytes 12..183 (name, address, zip,
// phone) to contact 12..183, owner code and group (189..192) to 325..328, fax number and fax
// call type (223..243) to fax number and change mark (373..393), country code (213..214) to
// 363..364, and the company's record number to the contact's company number (396..405).
// Nothing else of the contact changes.
// REQUIRES: company and contact hold at least their fixed fields (kCompanyFixedEnd,
// kContactFixedEnd bytes).
void CopyCompanyToNewContact(ConstByteSpan company, ByteSpan contact);

// Copies the company address into a contact that uses it: company bytes 12..163 (name,
// address, zip) to contact 12..163 and the country code (213..214) to 363..364.
// REQUIRES: as for CopyCompanyToNewContact.
void CopyCompanyAddress(ConstByteSpan company, ByteSpan contact);

}  // namespace ov::records

#endif  // OV_RECORDS_COPY_RULES_H_
