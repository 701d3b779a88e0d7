// The contact's company: read for the main screen, opened on F3, and its address carried
// into a contact that uses it.

#include "contacts/company_screen.h"
#include "contacts/contact_screen_state.h"
#include "records/copy_rules.h"
#include "ui/text.h"

namespace ov::contacts {

void ContactScreen::ReadCompanyOf() {
  if (ForCompany() || context_.files.p2 == 0) return;
  const std::string number = layout::GetText(record_, kCompanyNumber);
  if (layout::GetText(own_company_, kNumber) == number) return;
  own_company_.fill(0);
  if (ui::IsBlank(number.c_str(), static_cast<int>(number.size()))) return;
  (void)store::ReportFileError("read", context_.files.p2,
                               store::ReadRecord(context_.files.p2, number, own_company_));
}

void ContactScreen::OpenCompany() {
  const std::string number = layout::GetText(record_, kCompanyNumber);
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
// address, keeping what the user typed elsewhere.
void ContactScreen::TakeCompanyAddress() {
  const std::string company = layout::GetText(record_, kCompanyNumber);
  if (layout::Bytes(record_, kUsesAddress)[0] != 'Y' || context_.files.p2 == 0 ||
      layout::GetText(address_from_, kNumber) != company) {
    return;
  }
  records::ContactRecord stored{};
  if (store::ReportFileError("read", context_.files.p2,
                             store::ReadRecord(context_.files.p2, company, stored)) != 0) {
    return;
  }
  // Both addresses as a contact holds them, to compare byte by byte.
  records::ContactRecord moved{}, before{};
  records::CopyCompanyAddress(stored, moved);
  records::CopyCompanyAddress(address_from_, before);
  for (std::size_t i = 0; i < record_.size(); ++i) {
    if (moved[i] != before[i]) record_[i] = moved[i];
  }
  address_from_ = stored;
}

}  // namespace ov::contacts
