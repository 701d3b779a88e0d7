// The company screen: one company of P2.DAT shown and edited, with its contacts reached on F3
// (the contact screen for this company) and, when its name or address changes on a save,
// every contact that uses the company address rewritten to match.

#ifndef OV_CONTACTS_COMPANY_SCREEN_H_
#define OV_CONTACTS_COMPANY_SCREEN_H_

#include <string>

#include "contacts/contact_context.h"
#include "platform/console/keys.h"

namespace ov::contacts {

// Runs the company screen, starting with the company `number` (10 characters; blank for
// none). Returns the key that ended it (F10 or Esc). Every lock it took is released.
console::KeyCode RunCompanyScreen(ContactContext& context, const std::string& number);

}  // namespace ov::contacts

#endif  // OV_CONTACTS_COMPANY_SCREEN_H_
