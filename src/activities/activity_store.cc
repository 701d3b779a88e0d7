#include "activities/activity_store.h"

#include <algorithm>

#include "activities/activity_messages.h"
#include "messages/messages.h"
#include "session/session.h"
#include "settings/access_rules.h"

namespace ov::activities {
namespace {

constexpr int kMessageNoCode = 132;

// Code, follow-up date and follow-up code: bytes 21..34.
constexpr std::size_t kCodesOffset = 21;
constexpr std::size_t kCodesWidth = 14;
static_assert(kActivityCode.offset == kCodesOffset && kFollowUpCode.End() == 35);

std::string Text(ConstByteSpan record, const layout::Field& field) {
  return layout::GetText(record, field);
}

bool IsEmptyField(ConstByteSpan record, const layout::Field& field) {
  return IsEmptyText(layout::Bytes(record, field));
}

}  // namespace

bool MayShow(ConstByteSpan activity, ConstByteSpan contact) {
  return Text(activity, kActivityCode) != kPrivateCode ||
         settings::MayChange(contact, kContactOwner.offset);
}

ReadResult ReadActivity(const ActivityFiles& files, ConstByteSpan contact, std::string_view key,
                        records::ActivityWorkingForm& working) {
  records::ActivityStoredForm stored{};
  const store::Status status = store::ReportFileError(
      "read", files.activities, store::ReadRecord(files.activities, key, stored));
  if (status != 0) return ReadResult::kNotFound;
  records::ActivityWorkingForm read = records::FromStoredForm(stored);
  if (!MayShow(read, contact)) return ReadResult::kForbidden;
  working = read;
  return ReadResult::kFound;
}

bool FindFreeKey(store::Handle activities, records::ActivityWorkingForm& activity) {
  const Byte first = activity[kSequenceOffset];
  for (int c = first; c <= 255; ++c) {
    activity[kSequenceOffset] = static_cast<Byte>(c);
    const std::string key = ActivityKey(activity);
    const store::Status status =
        store::ReportFileError("read", activities, store::ReadRecord(activities, key, {}));
    if (status != 0) return true;
  }
  activity[kSequenceOffset] = first;
  return false;
}

std::string RepFor(ConstByteSpan contact) {
  const std::string& user = TheSession().user_id;
  return user == "NNN" ? Text(contact, kContactOwner) : user;
}

SaveResult SaveActivity(const ActivityFiles& files, records::ActivityWorkingForm& working,
                        ByteSpan contact, bool is_new) {
  if (!is_new && !settings::MayChange(contact, kContactOwner.offset)) return SaveResult::kRefused;
  if (IsEmptyText(ConstByteSpan(working).subspan(kCodesOffset, kCodesWidth)) &&
      IsEmptyText(
          ConstByteSpan(working).subspan(records::kActivityFixedSize, records::kCommentWidth))) {
    return SaveResult::kNothingToSave;
  }
  if (IsEmptyField(working, kActivityCode)) {
    (void)messages::Ask(kMessageNoCode);
    return SaveResult::kNoCode;
  }
  (void)messages::ShowOnMessageLine(kMessageSavingActivity);
  for (std::size_t i = kCodesOffset; i < kCodesOffset + kCodesWidth; ++i) {
    if (working[i] < ' ') working[i] = ' ';
  }
  std::copy_n(layout::Bytes(ConstByteSpan(contact), kContactCompany).begin(),
              kActivityCompany.width, layout::Bytes(ByteSpan(working), kActivityCompany).begin());
  records::ActivityStoredForm stored{};
  std::size_t length = 0;
  for (;;) {
    // Another workstation may take the free key between the look and the write: the insert
    // then fails and a later key is tried. With every key of the date taken the activity is
    // written under the key it has.
    const bool claim = is_new && TheSession().users > 1 && FindFreeKey(files.activities, working);
    length = records::ToStoredForm(working, {}, stored);
    const ConstByteSpan record = ConstByteSpan(stored).first(length);
    const std::string key = ActivityKey(working);
    const store::Status status = claim ? store::InsertRecord(files.activities, key, record)
                                       : store::WriteRecord(files.activities, key, record);
    if (claim && status == store::kDuplicateKey && working[kSequenceOffset] < 255) {
      ++working[kSequenceOffset];
      continue;
    }
    (void)store::ReportFileError("write", files.activities, status);
    break;
  }
  working = records::FromStoredForm(ConstByteSpan(stored).first(length));

  const std::string date = Text(working, kActivityDate);
  const std::string earliest = Text(contact, kEarliestDate);
  if (IsEmptyField(contact, kEarliestDate) || date <= earliest) {
    layout::PutText(contact, kEarliestDate, date);
  }
  const std::string latest = Text(contact, kLatestDate);
  if (IsEmptyField(contact, kLatestDate) || date >= latest) {
    layout::PutText(contact, kLatestDate, date);
    layout::PutText(contact, kLatestCode, Text(working, kActivityCode));
  }
  return SaveResult::kSaved;
}

bool DeleteActivity(const ActivityFiles& files, const records::ActivityWorkingForm& working,
                    ByteSpan contact) {
  const store::Status status = store::ReportFileError(
      "delete", files.activities, store::DeleteRecord(files.activities, ActivityKey(working)));
  if (status != 0) return false;
  const std::string date = Text(working, kActivityDate);
  if (Text(contact, kLatestDate) == date) {
    layout::PutText(contact, kLatestDate, "");
    layout::PutText(contact, kLatestCode, "");
  }
  if (Text(contact, kEarliestDate) == date) layout::PutText(contact, kEarliestDate, "");
  return true;
}

int DeleteActivitiesOf(const ActivityFiles& files, std::string_view number) {
  const store::Handle p4 = files.activities;
  records::ActivityStoredForm stored{};
  int deleted = 0;
  for (;;) {
    (void)store::ReportFileError("start", p4, store::Start(p4, 0, number));
    if (store::ReportFileError("read", p4, store::ReadNext(p4, stored)) != 0) break;
    if (layout::GetText(stored, kActivityContact) != number) break;
    const store::Status status = store::DeleteRecord(p4, ActivityKey(stored));
    if (status == store::kKeyNotFound) continue;  // deleted by another workstation
    if (store::ReportFileError("delete", p4, status) != 0) break;
    ++deleted;
  }
  return deleted;
}

}  // namespace ov::activities
