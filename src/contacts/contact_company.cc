// The contact's company: read for the main screen, opened on F3, and its address carried
// into a contact that uses it, on a save and when the contact is let go.

#include "contacts/company_screen.h"
#include "contacts/contact_screen_state.h"
#include "contacts/propagate.h"
#include "ui/text.h"

namespace ov::contacts {

void ContactScreen::ReadCompanyOf() {
  if (ForCompany() || context_.files.p2 == 0) return;
  const std::string number = layout::GetText(record_, records::contact::kCompanyNumber);
  if (layout::GetText(own_company_, records::contact::kNumber) == number) return;
  own_company_.fill(0);
  if (ui::IsBlank(number.c_str(), static_cast<int>(number.size()))) return;
  (void)store::ReportFileError("read", context_.files.p2,
                               store::ReadRecord(context_.files.p2, number, own_company_));
}

void ContactScreen::OpenCompany() {
  const std::string number = layout::GetText(record_, records::contact::kCompanyNumber);
  (void)RunCompanyScreen(context_, number);
  DrawTitle();
  // The company screen may have carried a new address into this contact: show it as stored.
  own_company_.fill(0);
  mode_ = ScreenMode::kMain;
  const std::string mine = Number();
  record_.fill(0);
  if (store::ReportFileError("read", context_.files.p1,
                             store::ReadRecord(context_.files.p1, mine, record_)) == 0) {
    ShowRead();
  } else {
    on_screen_ = false;
    Clear();
  }
}

// A change of the company's address cannot reach a contact another user holds locked; that
// user's save carries into the contact what the company changed since the contact took its
// address, keeping what the user typed elsewhere, and so does letting the contact go.
bool ContactScreen::TakeCompanyAddress() {
  const std::string company = layout::GetText(record_, records::contact::kCompanyNumber);
  if (layout::Bytes(record_, records::contact::kUsesCompanyAddress)[0] != 'Y' ||
      context_.files.p2 == 0 || ui::IsBlank(company.c_str(), static_cast<int>(company.size())) ||
      layout::GetText(address_from_, records::contact::kNumber) != company) {
    return false;
  }
  records::ContactRecord stored{};
  if (store::ReportFileError("read", context_.files.p2,
                             store::ReadRecord(context_.files.p2, company, stored)) != 0) {
    return false;
  }
  const bool changed = CarryAddressChanges(address_from_, stored, record_);
  address_from_ = stored;
  return changed;
}

void ContactScreen::ReleaseLock(const std::string& number) {
  ReleaseContact(context_, number, address_from_);
}

}  // namespace ov::contacts
