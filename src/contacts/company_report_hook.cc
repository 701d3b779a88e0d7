/*
 * Holds a single process-wide report function, empty until one is set, and either calls it or
 * shows a notice, testing it anew on each run.
 */
#include "contacts/company_report_hook.h"

#include <utility>

#include "contacts/not_available.h"

namespace ov::contacts {
namespace {

CompanyReport& Installed() {
  static CompanyReport report;
  return report;
}

}  // namespace

void SetCompanyReport(CompanyReport report) { Installed() = std::move(report); }

void RunCompanyReport(ConstByteSpan company, int company_key) {
  if (Installed()) {
    Installed()(company, company_key);
  } else {
    ShowNotAvailable();
  }
}

}  // namespace ov::contacts
