#include "activities/activity_store.h"

#include <algorithm>

#include "activities/activity_messages.h"
#include "messages/messages.h"
#include "session/session.h"
#include "settings/access_rules.h"
#include "trash/trash.h"

namespace ov::activities {
namespace {

constexpr int kMessageNoCode = 132;

// Code, follow-up date and follow-up code.
constexpr std::size_t kCodesOffset = records::activity::kActivityCode.offset;
constexpr std::size_t kCodesWidth = records::activity::kFollowUpCode.End() - kCodesOffset;

std::string Text(ConstByteSpan record, const layout::Field& field) {
  return layout::GetText(record, field);
}

bool IsEmptyField(ConstByteSpan record, const layout::Field& field) {
  return IsEmptyText(layout::Bytes(record, field));
}

}  // namespace

bool MayShow(ConstByteSpan activity, ConstByteSpan contact) {
  return Text(activity, records::activity::kActivityCode) != kPrivateCode ||
         settings::MayChange(contact, records::contact::kOwnerCode);
}

ReadResult ReadActivity(const records::DatabaseFiles& files, ConstByteSpan contact,
                        std::string_view key, records::ActivityWorkingForm& working) {
  records::ActivityStoredForm stored{};
  const store::Status status =
      store::ReportFileError("read", files.p4, store::ReadRecord(files.p4, key, stored));
  if (status != 0) return ReadResult::kNotFound;
  records::ActivityWorkingForm read = records::FromStoredForm(stored);
  if (!MayShow(read, contact)) return ReadResult::kForbidden;
  working = read;
  return ReadResult::kFound;
}

bool FindFreeKey(store::Handle p4, records::ActivityWorkingForm& activity) {
  const Byte first = activity[records::activity::kSequence.offset];
  for (int c = first; c <= 255; ++c) {
    activity[records::activity::kSequence.offset] = static_cast<Byte>(c);
    const std::string key = ActivityKey(activity);
    const store::Status status = store::ReportFileError("read", p4, store::ReadRecord(p4, key, {}));
    if (status != 0) return true;
  }
  activity[records::activity::kSequence.offset] = first;
  return false;
}

std::string RepFor(ConstByteSpan contact) {
  const std::string& user = TheSession().user_id;
  return user == "NNN" ? Text(contact, records::contact::kOwnerCode) : user;
}

SaveResult SaveActivity(const records::DatabaseFiles& files, records::ActivityWorkingForm& working,
                        ByteSpan contact, bool is_new) {
  if (!is_new && !settings::MayChange(contact, records::contact::kOwnerCode))
    return SaveResult::kRefused;
  if (IsEmptyText(ConstByteSpan(working).subspan(kCodesOffset, kCodesWidth)) &&
      IsEmptyText(
          ConstByteSpan(working).subspan(records::kActivityFixedSize, records::kCommentWidth))) {
    return SaveResult::kNothingToSave;
  }
  if (IsEmptyField(working, records::activity::kActivityCode)) {
    (void)messages::Ask(kMessageNoCode);
    return SaveResult::kNoCode;
  }
  (void)messages::ShowOnMessageLine(kMessageSavingActivity);
  for (std::size_t i = kCodesOffset; i < kCodesOffset + kCodesWidth; ++i) {
    if (working[i] < ' ') working[i] = ' ';
  }
  std::copy_n(layout::Bytes(ConstByteSpan(contact), records::contact::kCompanyNumber).begin(),
              records::activity::kCompanyNumber.width,
              layout::Bytes(ByteSpan(working), records::activity::kCompanyNumber).begin());
  records::ActivityStoredForm stored{};
  std::size_t length = 0;
  for (;;) {
    // Another workstation may take the free key between the look and the write: the insert
    // then fails and a later key is tried. With every key of the date taken the activity is
    // written under the key it has.
    const bool claim = is_new && TheSession().users > 1 && FindFreeKey(files.p4, working);
    length = records::ToStoredForm(working, {}, stored);
    const ConstByteSpan record = ConstByteSpan(stored).first(length);
    const std::string key = ActivityKey(working);
    const store::Status status = claim ? store::InsertRecord(files.p4, key, record)
                                       : store::WriteRecord(files.p4, key, record);
    if (claim && status == store::kDuplicateKey &&
        working[records::activity::kSequence.offset] < 255) {
      ++working[records::activity::kSequence.offset];
      continue;
    }
    (void)store::ReportFileError("write", files.p4, status);
    break;
  }
  working = records::FromStoredForm(ConstByteSpan(stored).first(length));

  records::TakeIntoSummary(contact, working);
  return SaveResult::kSaved;
}

bool DeleteActivity(const records::DatabaseFiles& files,
                    const records::ActivityWorkingForm& working, ByteSpan contact) {
  records::ActivityStoredForm stored{};
  if (store::ReportFileError("read", files.p4,
                             store::ReadRecord(files.p4, ActivityKey(working), stored)) != 0) {
    return false;
  }
  trash::Deletion deletion(contact);
  if (store::ReportFileError("write TRASH.DAT", 0, deletion.KeepActivity(stored)) != 0)
    return false;
  const store::Status status = store::ReportFileError(
      "delete", files.p4, store::DeleteRecord(files.p4, ActivityKey(working)));
  if (status != 0) return false;
  const std::string date = Text(working, records::activity::kActivityDate);
  if (Text(contact, records::contact::kLatestActivityDate) == date) {
    layout::PutText(contact, records::contact::kLatestActivityDate, "");
    layout::PutText(contact, records::contact::kLatestActivityCode, "");
  }
  if (Text(contact, records::contact::kEarliestActivityDate) == date)
    layout::PutText(contact, records::contact::kEarliestActivityDate, "");
  return true;
}

int DeleteActivitiesOf(const records::DatabaseFiles& files, std::string_view number,
                       trash::Deletion* keep) {
  const store::Handle p4 = files.p4;
  records::ActivityStoredForm stored{};
  int deleted = 0;
  for (;;) {
    (void)store::ReportFileError("start", p4, store::Start(p4, 0, number));
    if (store::ReportFileError("read", p4, store::ReadNext(p4, stored)) != 0) break;
    if (layout::GetText(stored, records::activity::kContactNumber) != number) break;
    if (keep != nullptr &&
        store::ReportFileError("write TRASH.DAT", 0, keep->KeepActivity(stored)) != 0) {
      break;
    }
    const store::Status status = store::DeleteRecord(p4, ActivityKey(stored));
    if (status == store::kKeyNotFound) continue;  // deleted by another workstation
    if (store::ReportFileError("delete", p4, status) != 0) break;
    ++deleted;
  }
  return deleted;
}

}  // namespace ov::activities
