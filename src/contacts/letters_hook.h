// The letters screen as the contact and company screens reach it. It lives in a module above
// them, so start-up installs it here.

#ifndef OV_CONTACTS_LETTERS_HOOK_H_
#define OV_CONTACTS_LETTERS_HOOK_H_

#include <functional>

#include "records/contact_record.h"

namespace ov::contacts {

// Runs the letters screen for `contact` (the contact on screen, or one made from the company
// on screen); it may change the contact's activity dates in place.
using LettersScreen = std::function<void(records::ContactRecord& contact)>;

// Installs the letters screen; null takes it away.
void SetLettersScreen(LettersScreen screen);

// Runs the installed letters screen; without one, shows that it is not available.
void RunLettersScreen(records::ContactRecord& contact);

}  // namespace ov::contacts

#endif  // OV_CONTACTS_LETTERS_HOOK_H_
