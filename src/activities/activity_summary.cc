#include "activities/activity_summary.h"

#include <algorithm>
#include <optional>
#include <string>

#include "activities/activity_messages.h"
#include "activities/follow_up_rules.h"
#include "messages/messages.h"
#include "session/session.h"
#include "settings/access_rules.h"

namespace ov::activities {
namespace {

void PutFollowUp(ByteSpan contact, std::string_view follow_up) {
  ov::PutText(contact.subspan(records::contact::kFollowUpDate.offset, kFollowUpWidth), follow_up);
}

}  // namespace

void RecomputeContactSummary(const records::DatabaseFiles& files, ByteSpan contact,
                             std::string_view today, std::string_view last_saved_key,
                             bool store_follow_up) {
  const std::string number = layout::GetText(contact, records::contact::kNumber);
  if (!settings::MayChange(contact, records::contact::kOwnerCode)) {
    (void)store::ReportFileError("read", files.p1, store::ReadRecord(files.p1, number, contact));
  }
  (void)messages::ShowOnMessageLine(kMessageSavingActivity);

  const int rule = TheSession().follow_up_rule;
  FollowUpChoice choice(rule, today);
  std::string earliest, latest, latest_code;
  records::ActivityStoredForm stored{};
  (void)store::ReportFileError("start", files.p4, store::Start(files.p4, 0, number));
  while (store::ReportFileError("read f/b", files.p4, store::ReadNext(files.p4, stored)) == 0) {
    const ConstByteSpan record(stored);
    if (layout::GetText(record, records::activity::kContactNumber) != number) break;
    const std::string date = layout::GetText(record, records::activity::kActivityDate);
    if (earliest.empty() || date < earliest) earliest = date;
    if (latest.empty() || date >= latest) {
      latest = date;
      latest_code = layout::GetText(record, records::activity::kActivityCode);
    }
    choice.Add(record);
  }
  layout::PutText(contact, records::contact::kEarliestActivityDate, earliest);
  layout::PutText(contact, records::contact::kLatestActivityDate, latest);
  layout::PutText(contact, records::contact::kLatestActivityCode, latest_code);
  if (!store_follow_up) return;

  std::optional<std::string> follow_up = choice.Result();
  if (rule == kRuleLastSaved && !last_saved_key.empty()) {
    const store::Status status = store::ReportFileError(
        "read", files.p4, store::ReadRecord(files.p4, last_saved_key, stored));
    const ConstByteSpan bytes =
        ConstByteSpan(stored).subspan(records::activity::kFollowUpDate.offset, kFollowUpWidth);
    if (status == 0 && !IsEmptyText(bytes)) follow_up = GetText(bytes);
  }
  if (follow_up) PutFollowUp(contact, *follow_up);
}

}  // namespace ov::activities
