/*
 * Holds the screens that higher modules install and runs them on request, so this module need not
 * depend on them. Each hook lives in a function that both its setter and its runner use.
 */
#include "contacts/screen_hooks.h"

#include <utility>

#include "contacts/not_available.h"

namespace ov::contacts {
namespace {

// The static is made on the first call, so a hook can be installed at any point of start-up.
ContactScreenHook& Letters() {
  static ContactScreenHook screen;
  return screen;
}

ContactScreenHook& Reports() {
  static ContactScreenHook screen;
  return screen;
}

CompanyReportHook& CompanyReport() {
  static CompanyReportHook report;
  return report;
}

void Run(const ContactScreenHook& screen, records::ContactRecord& contact) {
  // Calling an empty std::function would throw.
  if (screen) {
    screen(contact);
  } else {
    ShowNotAvailable();
  }
}

}  // namespace

void SetLettersScreen(ContactScreenHook screen) { Letters() = std::move(screen); }
void SetReportsScreen(ContactScreenHook screen) { Reports() = std::move(screen); }

void RunLettersScreen(records::ContactRecord& contact) { Run(Letters(), contact); }
void RunReportsScreen(records::ContactRecord& contact) { Run(Reports(), contact); }

void SetCompanyReport(CompanyReportHook report) { CompanyReport() = std::move(report); }

void RunCompanyReport(ConstByteSpan company, int company_key) {
  if (CompanyReport()) {
    CompanyReport()(company, company_key);
  } else {
    ShowNotAvailable();
  }
}

}  // namespace ov::contacts
