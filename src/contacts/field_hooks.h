// What the contact and company screens do after two of their fields, alike for both kinds.

#ifndef OV_CONTACTS_FIELD_HOOKS_H_
#define OV_CONTACTS_FIELD_HOOKS_H_

#include "contacts/territories.h"
#include "platform/coding.h"
#include "platform/layout.h"

namespace ov::contacts {

// After the zip code: with a territory table loaded, an empty owner code (a new record's is
// emptied first) becomes the owner of the territory that holds the zip code. True when the
// owner code was empty: the owner field is to be shown again.
bool TakeTerritoryOwner(const TerritoryTable& table, ByteSpan record, const layout::Field& zip,
                        const layout::Field& owner, bool is_new);

// After the fax number: blank first 3 characters of the fax number take those of the phone
// number. True when they did.
bool TakePhoneAreaCode(ByteSpan record, const layout::Field& fax, const layout::Field& phone);

}  // namespace ov::contacts

#endif  // OV_CONTACTS_FIELD_HOOKS_H_
