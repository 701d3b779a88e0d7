// Saving, deleting and copying the contact on screen: the steps of the record screen's save
// that are the contact's own.

#include <algorithm>

#include "activities/activity_store.h"
#include "contacts/contact_screen_state.h"
#include "contacts/screen_messages.h"
#include "contacts/selection_file.h"
#include "forms/dates.h"
#include "forms/editors.h"
#include "forms/form_fields.h"
#include "forms/record_merge.h"
#include "messages/messages.h"
#include "records/record_number.h"
#include "session/session.h"
#include "settings/access_rules.h"
#include "trash/trash.h"
#include "ui/boxes.h"
#include "ui/function_key_bar.h"
#include "ui/keyboard.h"
#include "ui/region.h"
#include "ui/screen_writer.h"

namespace ov::contacts {

namespace {

using console::IsYes;
using console::KeyCode;
using records::kContactFields;

constexpr int kNoDeleteLevel = 8;

// The activity summary the activity screen keeps up to date: a user who may not change the
// contact may still save it.
constexpr std::size_t kSummaryFrom = records::contact::kEarliestActivityDate.offset;
constexpr std::size_t kSummaryTo = records::contact::kOwnerCode.offset;
// The company block's name and address, which a contact must not save empty unasked.
constexpr std::size_t kBlockFrom = 12;
constexpr std::size_t kBlockCheckedWidth = 162;
// What a copy leaves out: the names, salutation, title and activity summary.
constexpr std::size_t kCopyBlankFrom = records::contact::kFirstName.offset;
constexpr std::size_t kCopyBlankTo = records::contact::kOwnerCode.offset;

bool Blank(ConstByteSpan bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](Byte b) { return b == ' ' || b == 0; });
}

}  // namespace

bool ContactScreen::MayChange() const {
  return settings::MayChange(is_new_ ? ConstByteSpan(record_) : ConstByteSpan(snapshot_),
                             records::contact::kOwnerCode) ||
         forms::DiffersOnlyWithin(record_, snapshot_, kSummaryFrom, kSummaryTo);
}

bool ContactScreen::IsEmpty() const {
  return Blank(ConstByteSpan(record_).subspan(kBlockFrom, kBlockCheckedWidth)) &&
         Blank(layout::Bytes(record_, records::contact::kLastName));
}

bool ContactScreen::BeforeMerge() {
  if (Blank(layout::Bytes(record_, records::contact::kFirstName)) &&
      Blank(layout::Bytes(record_, records::contact::kMiddleInitial)) &&
      Blank(layout::Bytes(record_, records::contact::kLastName))) {
    std::fill_n(record_.begin() + kNamesOffset, kNamesWidth, ' ');
  }
  return TakeCompanyAddress();
}

void ContactScreen::BeforeWrite() {
  layout::PutText(record_, records::contact::kLastChangeDate, forms::DateText(forms::Today()));
  layout::Bytes(record_, records::contact::kChangeMark)[0] = 'Y';
  KeepNames();
}

void ContactScreen::AfterWrite() {
  if (!is_new_) history_.Saved(snapshot_, record_);
}

void ContactScreen::Delete() {
  const Session& s = TheSession();
  if (!on_screen_) return;
  if (s.access_level % 20 == kNoDeleteLevel) {
    (void)messages::Ask(kMessageLevelMayNotDelete);
    return;
  }
  if (!settings::MayChange(is_new_ ? record_ : snapshot_, records::contact::kOwnerCode)) {
    (void)messages::Ask(forms::kMessageNotAllowedToChange);
    return;
  }
  if (!IsYes(messages::Ask(messages::kMessageDelete))) return;
  if (!is_new_) {
    messages::ClearMessageLines();
    (void)messages::ShowOnMessageLine(kMessageDeletingActivities);
    // Kept in the trash first, the contact as stored, then each activity as it goes.
    records::ContactRecord stored{};
    if (store::ReportFileError("read", context_.files.p1,
                               store::ReadRecord(context_.files.p1, Number(), stored)) != 0) {
      Clear();
      return;
    }
    trash::Deletion deletion(stored);
    if (store::ReportFileError("write TRASH.DAT", 0, deletion.KeepContact(stored)) != 0) return;
    (void)activities::DeleteActivitiesOf(context_.files, Number(), &deletion);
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
  ByteSpan number = layout::Bytes(record, records::contact::kNumber);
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
  records::ContactRecord record = record_;
  layout::PutText(record, records::contact::kNumber, "");
  const bool obtained =
      TheSession().auto_numbering == 'Y' ? AllocateNumber(record) : AskNewNumber(record);
  const char uses = AskUseCompanyAddress();
  if (!obtained) {
    Clear();
    return;
  }
  const std::string number = layout::GetText(record, records::contact::kNumber);
  const store::Status lock = store::LockRecord(context_.files.p1, number);
  if (lock == store::kRecordInUse) {
    (void)messages::Ask(messages::kMessageInUse, {number});
    Clear();
    return;
  }
  (void)store::ReportFileError("read", context_.files.p1, lock);
  locked_ = TheSession().users > 1 ? number : "";
  layout::PutText(record_, records::contact::kNumber, number);
  std::fill(record_.begin() + kCopyBlankFrom, record_.begin() + kCopyBlankTo, ' ');
  layout::Bytes(record_, records::contact::kUsesCompanyAddress)[0] = static_cast<Byte>(uses);
  MarkNew();
  KeepNames();
  Draw();
  start_field_ = uses == 'Y' ? kPrefixField : kAddressField;
}

}  // namespace ov::contacts
