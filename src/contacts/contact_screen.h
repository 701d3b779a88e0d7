// The contact screen: one contact at a time looked up by number, added, changed, copied and
// deleted, with the keys to its activities, letters, reports and other programs. The main
// contact screen of the CONTACT step is this screen over screen "02"; the company screen
// opens it over screen "34" for the contacts of one company.
//
// In shared use (users > 1) the contact on screen is locked; a save merges what another user
// saved meanwhile into the screen (message 124) and asks for the save again.

#ifndef OV_CONTACTS_CONTACT_SCREEN_H_
#define OV_CONTACTS_CONTACT_SCREEN_H_

#include <string>

#include "contacts/contact_context.h"
#include "find/browse_state.h"
#include "platform/coding.h"
#include "platform/console/keys.h"

namespace ov::contacts {

struct ContactScreenSetup {
  // The main screen ("02") when company is empty; else the screen "34" for this company.
  ByteSpan company;
  // The contact to show first (10 characters, normalised); empty for none: then the screen
  // for a company starts with the company's contacts (one opens at once, several are
  // listed, none start a new contact).
  std::string start_number;
  // The browse PgUp and PgDn follow until a find chooses another.
  find::BrowseState browse;
  // Started by a task step with find values: leaving asks message 126 first.
  bool task_values = false;
};

// Runs the screen until the user leaves it; returns the key that left it (Esc). Every lock
// it took is released, and the session's current browse state is the caller's again.
console::KeyCode RunContactScreen(ContactContext& context, const ContactScreenSetup& setup);

}  // namespace ov::contacts

#endif  // OV_CONTACTS_CONTACT_SCREEN_H_
