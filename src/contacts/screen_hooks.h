// The screens the contact and company screens open that live in modules above them: the
// letters screen, the reports screen and the company report. Start-up installs them here.

#ifndef OV_CONTACTS_SCREEN_HOOKS_H_
#define OV_CONTACTS_SCREEN_HOOKS_H_

#include <functional>

#include "platform/coding.h"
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

// The company report of `company` (the company on screen); `company_key` is the key number
// of P1.DAT on the company number.
using CompanyReportHook = std::function<void(ConstByteSpan company, int company_key)>;

// Installs the company report; null takes it away.
void SetCompanyReport(CompanyReportHook report);

// Runs the installed company report; without one, shows that it is not available.
void RunCompanyReport(ConstByteSpan company, int company_key);

}  // namespace ov::contacts

#endif  // OV_CONTACTS_SCREEN_HOOKS_H_
