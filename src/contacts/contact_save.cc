// Saving, deleting and copying the contact on screen.

#include <algorithm>
#include <cstdio>

#include "activities/activity_store.h"
#include "contacts/contact_screen_state.h"
#include "contacts/propagate.h"
#include "contacts/record_merge.h"
#include "contacts/screen_messages.h"
#include "contacts/selection_file.h"
#include "forms/editors.h"
#include "forms/form_fields.h"
#include "messages/messages.h"
#include "platform/console/clock.h"
#include "records/copy_rules.h"
#include "records/record_number.h"
#include "session/session.h"
#include "settings/access_rules.h"
#include "ui/boxes.h"
#include "ui/function_key_bar.h"
#include "ui/keyboard.h"
#include "ui/region.h"
#include "ui/screen_writer.h"

namespace ov::contacts {

namespace {

using console::KeyCode;
using records::kContactFields;

constexpr int kNoDeleteLevel = 8;

constexpr const layout::Field& kNumber = layout::Named(kContactFields, "record number");
constexpr const layout::Field& kOwner = layout::Named(kContactFields, "owner code");
constexpr const layout::Field& kFirst = layout::Named(kContactFields, "first name");
constexpr const layout::Field& kInitial = layout::Named(kContactFields, "middle initial");
constexpr const layout::Field& kLast = layout::Named(kContactFields, "last name");
constexpr const layout::Field& kChanged = layout::Named(kContactFields, "last change date");
constexpr const layout::Field& kChangeMark = layout::Named(kContactFields, "change mark");
constexpr const layout::Field& kUsesAddress = layout::Named(kContactFields, "uses company address");
constexpr const layout::Field& kCompanyNumber = layout::Named(kContactFields, "company number");
// The activity summary the activity screen keeps up to date: a user who may not change the
// contact may still save it.
constexpr std::size_t kSummaryFrom = layout::Named(kContactFields, "earliest activity date").offset;
constexpr std::size_t kSummaryTo = layout::Named(kContactFields, "owner code").offset;
// The company block's name and address, which a contact must not save empty unasked.
constexpr std::size_t kBlockFrom = 12;
constexpr std::size_t kBlockCheckedWidth = 162;
// What a copy leaves out: the names, salutation, title and activity summary.
constexpr std::size_t kCopyBlankFrom = kFirst.offset;
constexpr std::size_t kCopyBlankTo = kOwner.offset;

bool Blank(ConstByteSpan bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](Byte b) { return b == ' ' || b == 0; });
}

bool IsYes(KeyCode key) { return key == 'Y' || key == 'y'; }

std::string Today() {
  const console::DateTime now = console::Now();
  char date[16];
  std::snprintf(date, sizeof date, "%04d%02d%02d", now.year, now.month, now.day);
  return date;
}

}  // namespace

int ContactScreen::Save() {
  const Session& s = TheSession();
  if (!on_screen_ || Blank(layout::Bytes(contact_, kNumber))) return kSaved;
  if (contact_ == snapshot_) return kSaved;
  ConstByteSpan owner_record = is_new_ ? ConstByteSpan(contact_) : ConstByteSpan(snapshot_);
  if (!settings::MayChange(owner_record, kOwner.offset) &&
      !DiffersOnlyWithin(contact_, snapshot_, kSummaryFrom, kSummaryTo)) {
    (void)messages::Ask(kMessageNotAllowedToChange);
    return kNotSaved;
  }
  if (Blank(ConstByteSpan(contact_).subspan(kBlockFrom, kBlockCheckedWidth)) &&
      Blank(layout::Bytes(contact_, kLast)) && !IsYes(messages::Ask(kMessageEmptyRecord))) {
    return kNotSaved;
  }
  if (Blank(layout::Bytes(contact_, kFirst)) && Blank(layout::Bytes(contact_, kInitial)) &&
      Blank(layout::Bytes(contact_, kLast))) {
    std::fill_n(contact_.begin() + kNamesOffset, kNamesWidth, ' ');
  }
  const std::string number = Number();
  bool merged = TakeCompanyAddress();
  if (s.users > 1 && !is_new_) {
    records::ContactRecord stored{};
    const store::Status status = store::ReportFileError(
        "read", context_.files.p1, store::ReadRecord(context_.files.p1, number, stored));
    if (status == 0 && MergeStoredChanges(contact_, snapshot_, stored)) merged = true;
  }
  if (merged) {
    Draw();  // the merged values may be shorter than those on screen
    (void)messages::Ask(kMessageMerged, {number});
    return kRefreshed;
  }
  layout::PutText(contact_, kChanged, Today());
  layout::Bytes(contact_, kChangeMark)[0] = 'Y';
  (void)store::ReportFileError("write", context_.files.p1,
                               store::WriteRecord(context_.files.p1, number, contact_));
  snapshot_ = contact_;
  is_new_ = false;
  std::copy_n(contact_.begin() + kNamesOffset, kNamesWidth, names_.begin());
  return kSaved;
}

// A change of the company's address cannot reach a contact another user holds locked; that
// user's save carries into the contact what the company changed since the contact took its
// address, keeping what the user typed elsewhere.
bool ContactScreen::TakeCompanyAddress() {
  const std::string company = layout::GetText(contact_, kCompanyNumber);
  if (layout::Bytes(contact_, kUsesAddress)[0] != 'Y' || context_.files.p2 == 0 ||
      Blank(layout::Bytes(contact_, kCompanyNumber)) ||
      layout::GetText(address_from_, kNumber) != company) {
    return false;
  }
  records::ContactRecord stored{};
  if (store::ReportFileError("read", context_.files.p2,
                             store::ReadRecord(context_.files.p2, company, stored)) != 0) {
    return false;
  }
  const bool changed = CarryAddressChanges(address_from_, stored, contact_);
  address_from_ = stored;
  return changed;
}

void ContactScreen::Delete() {
  const Session& s = TheSession();
  if (!on_screen_) return;
  if (s.access_level % 20 == kNoDeleteLevel) {
    (void)messages::Ask(kMessageLevelMayNotDelete);
    return;
  }
  if (!settings::MayChange(is_new_ ? contact_ : snapshot_, kOwner.offset)) {
    (void)messages::Ask(kMessageNotAllowedToChange);
    return;
  }
  if (!IsYes(messages::Ask(kMessageDelete))) return;
  if (!is_new_) {
    ui::ClearRect(22, 1, 23, 78);
    (void)messages::ShowMessageAt(22, 2, s.colours.message, kMessageDeletingActivities);
    (void)activities::DeleteActivitiesOf({context_.files.p1, context_.files.p3, context_.files.p4},
                                         Number());
    // The selection entry is found through the contact it points at: drop it first.
    if (Selection()) (void)DropFromSelection(context_, Number());
    (void)store::ReportFileError("delete", context_.files.p1,
                                 store::DeleteRecord(context_.files.p1, Number()));
    ui::ShowFunctionKeyBar();
  }
  Clear();
}

// The window of a copy that asks for the new number; F3 allocates one. True with the number
// in `record`.
bool ContactScreen::AskNewNumber(ByteSpan record) {
  constexpr int kRow = 9, kColumn = 27, kWidth = 26;
  const Session& s = TheSession();
  std::unique_ptr<ui::SavedRegion> saved = ui::SaveRegion(kColumn - 2, kRow - 1, 5, kWidth + 4);
  ui::LineBox(kColumn, kRow, 3, kWidth, "");
  ui::WriteTextAt(kRow, kColumn + 1, s.colours.normal, "Enter a new");
  ui::WriteTextAt(kRow + 1, kColumn + 1, s.colours.normal, "Record Number:");
  ui::WriteTextAt(kRow + 2, kColumn + 1, s.colours.normal, "or press <F3>");
  ByteSpan number = layout::Bytes(record, kNumber);
  std::fill(number.begin(), number.end(), ' ');
  bool obtained = false;
  const KeyCode key = forms::EditText(number, kRow + 1, kColumn + 16, 10, 'A', "", true);
  if (key == console::FunctionKey(3)) {
    std::fill(number.begin(), number.end(), ' ');
    obtained = AllocateNumber(record);
  } else if (key != console::kKeyEsc) {
    records::NormaliseRecordNumber(number);
    obtained = !Blank(number);
  }
  ui::RestoreRegion(std::move(saved));
  return obtained;
}

void ContactScreen::Copy() {
  if (!on_screen_ || Save() != kSaved) return;
  Unlock();
  records::ContactRecord record = contact_;
  layout::PutText(record, kNumber, "");
  const bool obtained =
      TheSession().auto_numbering == 'Y' ? AllocateNumber(record) : AskNewNumber(record);
  const char uses = AskUseCompanyAddress();
  if (!obtained) {
    Clear();
    return;
  }
  const std::string number = layout::GetText(record, kNumber);
  const store::Status lock = store::LockRecord(context_.files.p1, number);
  if (lock == store::kRecordInUse) {
    (void)messages::Ask(486, {number});
    Clear();
    return;
  }
  (void)store::ReportFileError("read", context_.files.p1, lock);
  locked_ = TheSession().users > 1 ? number : "";
  layout::PutText(contact_, kNumber, number);
  std::fill(contact_.begin() + kCopyBlankFrom, contact_.begin() + kCopyBlankTo, ' ');
  layout::Bytes(contact_, kUsesAddress)[0] = static_cast<Byte>(uses);
  snapshot_.fill(0xFF);
  is_new_ = true;
  std::copy_n(contact_.begin() + kNamesOffset, kNamesWidth, names_.begin());
  Draw();
  start_field_ = uses == 'Y' ? kPrefixField : kAddressField;
}

}  // namespace ov::contacts
