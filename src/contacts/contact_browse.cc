// The finds of the contact screen and the browse order PgUp and PgDn follow.

#include <algorithm>

#include "contacts/contact_screen_state.h"
#include "find/step.h"
#include "session/session.h"

namespace ov::contacts {

void ContactScreen::Step(bool forward) {
  records::ContactRecord next{};
  const find::StepResult stepped =
      find::Step(find_files_.browse, find::CurrentBrowse(browse_states_), forward, next, Context());
  if (stepped == find::StepResult::kFound) {
    ShowFound(next);
    return;
  }
  // The contact on screen stays: lock it again.
  if (on_screen_ && locked_.empty() && TheSession().users > 1) Open(Number());
}

void ContactScreen::ShowFound(ConstByteSpan record) {
  Unlock();
  std::copy_n(record.begin(), std::min(record.size(), record_.size()), record_.begin());
  locked_ = TheSession().users > 1 ? Number() : "";
  ShowRead();
}

void ContactScreen::OpenChosen(const std::string& number) {
  Open(number);
  if (!on_screen_ || is_new_) return;
  records::ContactRecord scratch{};
  (void)find::PositionAt(find_files_.browse, find::CurrentBrowse(browse_states_), Number(),
                         scratch);
}

void ContactScreen::TakeFound(const find::FoundRecord& found, ConstByteSpan record) {
  switch (found.found) {
    case find::Found::kRecord:
      if (found.read) {
        ShowFound(record);
      } else {
        // The find made the record the browse's position already: it is read once, here.
        Unlock();
        on_screen_ = false;
        Open(found.number);
      }
      return;
    case find::Found::kNewRecord:
      StartNewAllocated();
      return;
    case find::Found::kNone:
      break;
  }
  // Nothing chosen: the contact on screen stays, locked again.
  if (on_screen_ && locked_.empty() && TheSession().users > 1) Open(Number());
}

void ContactScreen::Find(bool again) {
  records::ContactRecord record{};
  const find::FoundRecord found =
      again ? find::BrowseAgain(find_files_, browse_states_, record)
            : find::FindRecord(find_files_, browse_states_, find::kFindContactsScreen, record,
                               Context());
  Redraw();
  TakeFound(found, record);
}

void ContactScreen::CompanyContacts() {
  records::ContactRecord record{};
  const find::FoundRecord found =
      find::ContactsOfCompany(find_files_, browse_states_,
                              layout::GetText(setup_.company, records::contact::kNumber), record);
  Redraw();
  TakeFound(found, record);
}

}  // namespace ov::contacts
