// The screens the contact and company screens open that live in modules above them: the
// letters screen and the reports screen. Start-up installs them here.

#ifndef OV_CONTACTS_SCREEN_HOOKS_H_
#define OV_CONTACTS_SCREEN_HOOKS_H_

#include <functional>

#include "records/contact_record.h"

namespace ov::contacts {

// A screen run for `contact` (the contact on screen, or one made from the company on
// screen); it may change the contact's activity dates in place.
using ContactScreenHook = std::function<void(records::ContactRecord& contact)>;

// Install the letters and the reports screen; null takes one away.
void SetLettersScreen(ContactScreenHook screen);
void SetReportsScreen(ContactScreenHook screen);

// Run the installed screen; without one, show that it is not available.
void RunLettersScreen(records::ContactRecord& contact);
void RunReportsScreen(records::ContactRecord& contact);

}  // namespace ov::contacts

#endif  // OV_CONTACTS_SCREEN_HOOKS_H_
