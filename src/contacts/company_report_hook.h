// The company report as the company screen reaches it. It lives in a module above the
// screens, so start-up installs it here.

#ifndef OV_CONTACTS_COMPANY_REPORT_HOOK_H_
#define OV_CONTACTS_COMPANY_REPORT_HOOK_H_

#include <functional>

#include "platform/coding.h"

namespace ov::contacts {

// Prints the report of `company` (the company on screen); `company_key` is the key number of
// P1.DAT on the company number.
using CompanyReport = std::function<void(ConstByteSpan company, int company_key)>;

// Installs the company report; null takes it away.
void SetCompanyReport(CompanyReport report);

// Runs the installed company report; without one, shows that it is not available.
void RunCompanyReport(ConstByteSpan company, int company_key);

}  // namespace ov::contacts

#endif  // OV_CONTACTS_COMPANY_REPORT_HOOK_H_
