#include "tasks/activity_step.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "activities/activity_store.h"
#include "activities/activity_summary.h"
#include "forms/dates.h"
#include "forms/editors.h"
#include "selection/batch_progress.h"
#include "selection/batch_step.h"
#include "selection/task_records.h"
#include "session/session.h"
#include "tasks/task_messages.h"
#include "tasks/update_step.h"
#include "ui/keyboard.h"
#include "ui/screen_writer.h"

namespace ov::tasks {
namespace {

using namespace activities;

constexpr std::uint16_t kOlderEnvelopes[] = {118, 128};
// The contact's activity summary: earliest and latest date, latest code, next follow-up.
constexpr std::size_t kSummaryOffset = records::contact::kEarliestActivityDate.offset;
constexpr std::size_t kSummaryWidth = records::contact::kFollowUpCode.End() - kSummaryOffset;
static_assert(kSummaryOffset == 295 && kSummaryWidth == 30);
constexpr int kContactsPerGroup = 250;
constexpr char kRunningUser[] = "~~~";

// The activity of the detail at its own offsets, with only its first comment line.
records::ActivityWorkingForm TemplateOf(ConstByteSpan detail) {
  records::ActivityWorkingForm read{};
  constexpr std::size_t kAt = kActivityTemplateOffset - kActivityTemplateShift;
  if (detail.size() > kActivityTemplateOffset) {
    const std::size_t n = std::min(detail.size() - kActivityTemplateOffset, read.size() - kAt);
    std::copy_n(detail.begin() + kActivityTemplateOffset, n, read.begin() + kAt);
  }
  records::ActivityWorkingForm activity = records::EmptyActivity();
  std::copy(read.begin() + records::activity::kActivityDate.offset,
            read.begin() + records::kActivityFixedSize,
            activity.begin() + records::activity::kActivityDate.offset);
  std::string line = records::CommentLine(read, 0);
  line.erase(line.find_last_not_of(' ') + 1);
  records::PutCommentLine(activity, 0, line);
  return activity;
}

bool IsBlank(ConstByteSpan activity, const layout::Field& field) {
  return IsEmptyText(layout::Bytes(activity, field));
}

// Asks a date of the activity at row `row`; false after Esc.
bool AskDate(records::ActivityWorkingForm& activity, const layout::Field& field,
             const char* caption, int row) {
  ui::WriteTextAt(row, 10, TheSession().colours.label, caption);
  return forms::EditDate(layout::Bytes(ByteSpan(activity), field), row, 36) != console::kKeyEsc;
}

class AddActivity : public selection::BatchStep {
 public:
  AddActivity(const selection::StepContext& step, const records::ActivityWorkingForm& activity)
      : selection::BatchStep(step,
                             {.caption = kMessageAddingActivity, .group_size = kContactsPerGroup}),
        template_(activity),
        store_follow_up_(IsBlank(activity, records::activity::kCompletedOn)),
        today_(forms::DateText(forms::Today())),
        working_(std::make_unique<records::ActivityWorkingForm>()) {}

 private:
  // How many activities the contact has: the probe of a group, which tells on resuming
  // whether the group's activities were committed.
  std::uint64_t ActivityCount(const std::string& number) {
    records::ActivityStoredForm stored{};
    std::uint64_t count = 0;
    (void)store::Start(files().p4, 0, number);
    while (store::ReportFileError("read", files().p4, store::ReadNext(files().p4, stored)) == 0 &&
           layout::GetText(stored, records::activity::kContactNumber) == number) {
      ++count;
    }
    return count;
  }

  // When its probe contact has an activity more, a pending group's activities were
  // committed: the summaries of its contacts are brought up to date (their own commit may not
  // have come). Otherwise nothing of the group was kept, and it is done again.
  bool WasCommitted(const selection::PendingGroup& group) override {
    return !group.probe.empty() && ActivityCount(group.probe) != group.before;
  }

  void Recommitted() override {
    const std::string number = NumberOf(contact());
    bool locked = false;
    if (!LockAndRead(number, &locked)) return;
    UpdateSummary(number, "", Summary());
    if (locked) (void)store::UnlockRecord(files().p1, number);
  }

  void Finish() override {
    if (in_use_ > 0) selection::Tell(step().attended, kMessageSummaryInUse, {in_use_});
  }

  static std::string NumberOf(ConstByteSpan contact) {
    return layout::GetRaw(contact, records::contact::kNumber);
  }

  // Locks the contact in shared use and reads it again under the lock (the walk's copy may
  // be older than another workstation's save); *locked says whether it holds the lock. False,
  // nothing locked, when another workstation deleted the contact since the walk read it: the
  // contact is passed over, so that neither an activity nor its summary brings it back.
  bool LockAndRead(const std::string& number, bool* locked) {
    *locked = false;
    if (TheSession().users <= 1) return true;
    *locked = store::LockRecord(files().p1, number) == 0;
    if (store::ReportFileError("read", files().p1,
                               store::ReadRecord(files().p1, number, contact())) == 0) {
      return true;
    }
    if (*locked) (void)store::UnlockRecord(files().p1, number);
    *locked = false;
    return false;
  }

  void DoContact(const std::string&) override {
    const std::string number = NumberOf(contact());
    bool locked = false;
    if (!LockAndRead(number, &locked)) return;
    records::ActivityWorkingForm& activity = *working_;
    activity = template_;
    layout::PutText(activity, records::activity::kContactNumber, number);
    activity[records::activity::kSequence.offset] = 0;
    if (!FindFreeKey(files().p4, activity)) {
      if (locked) (void)store::UnlockRecord(files().p1, number);
      return;  // 256 activities on that date already
    }
    const std::string rep = layout::GetText(activity, records::activity::kAccountRep);
    if (rep == kRunningUser) {
      layout::PutText(activity, records::activity::kAccountRep, RepFor(contact()));
    } else if (IsBlank(activity, records::activity::kAccountRep)) {
      layout::PutText(activity, records::activity::kAccountRep,
                      layout::GetText(contact(), records::contact::kOwnerCode));
    }
    if (pending().probe.empty()) {
      pending().probe = number;
      pending().before = ActivityCount(number);
    }
    const std::vector<Byte> before = Summary();
    (void)SaveActivity(files(), activity, contact(), true);
    UpdateSummary(number, ActivityKey(activity), before);
    ShowContact();
    if (locked) (void)store::UnlockRecord(files().p1, number);
  }

  // The contact's activity summary as it is now.
  std::vector<Byte> Summary() {
    return std::vector<Byte>(contact().begin() + kSummaryOffset,
                             contact().begin() + kSummaryOffset + kSummaryWidth);
  }

  // Computes the contact's summary again from its activities and writes the contact when
  // that changed it from `before`. `saved_key` names the activity just added (empty: none).
  void UpdateSummary(const std::string& number, const std::string& saved_key,
                     const std::vector<Byte>& before) {
    records::ContactRecord& contact = this->contact();
    RecomputeContactSummary(files(), contact, today_, saved_key, store_follow_up_);
    if (std::equal(before.begin(), before.end(), contact.begin() + kSummaryOffset)) {
      return;
    }
    layout::PutText(contact, records::contact::kLastChangeDate, today_);
    const store::Status status = store::WriteRecord(files().p1, number, contact);
    if (status == store::kRecordInUse) {
      ++in_use_;
    } else {
      store::ReportIfFailed("write", files().p1, status);
    }
  }

  const records::ActivityWorkingForm template_;
  const bool store_follow_up_;
  const std::string today_;
  std::unique_ptr<records::ActivityWorkingForm> working_;
  long in_use_ = 0;
};

// The detail in its current form, an older one rewritten in P7.DAT; false (message shown)
// when it is missing or of an unknown form.
bool ReadDetail(const selection::StepContext& step, std::vector<Byte>* detail) {
  if (step.detail.empty()) {
    selection::Tell(step.attended, kMessageActivityMissing);
    return false;
  }
  detail->assign(std::max<std::size_t>(step.detail.size(), kActivityDetailSize), 0);
  std::copy(step.detail.begin(), step.detail.end(), detail->begin());
  const std::uint16_t envelope = DecodeFixed16(*detail);
  if (std::find(std::begin(kOlderEnvelopes), std::end(kOlderEnvelopes), envelope) !=
      std::end(kOlderEnvelopes)) {
    EncodeFixed16(*detail, kActivityDetailSize);
    const std::string id = selection::TaskHeader(step.header).Id();
    store::ReportIfFailed(
        "write", step.p7,
        store::WriteRecord(step.p7, selection::StepDetailKey(id, step.step_number),
                           ConstByteSpan(*detail).first(kActivityDetailSize)));
  } else if (envelope != kActivityDetailSize) {
    selection::Tell(step.attended, kMessageActivityOldForm);
    return false;
  }
  return true;
}

}  // namespace

int PerformActivity(const selection::StepContext& step) {
  Session& s = TheSession();
  ui::ClearRect(10, 1, 20, 78);
  std::vector<Byte> detail;
  if (!ReadDetail(step, &detail)) return selection::kStepStopped;
  records::ActivityWorkingForm activity = TemplateOf(detail);
  if (IsBlank(activity, records::activity::kActivityCode)) {
    selection::Tell(step.attended, kMessageActivityNoCode);
    return selection::kStepStopped;
  }
  if (step.attended) {
    if (!AskDate(activity, records::activity::kActivityDate, "Enter the Activity Date", 14)) {
      selection::Tell(step.attended, kMessageNoActivityDate);
      s.abort_flag = 1;
      return selection::kStepStopped;
    }
    if (!IsBlank(activity, records::activity::kFollowUpCode) &&
        !AskDate(activity, records::activity::kFollowUpDate, "Enter the Follow-up Date", 15)) {
      s.abort_flag = 1;
      return selection::kStepStopped;
    }
    ui::ClearRect(14, 1, 15, 78);
  } else if (IsBlank(activity, records::activity::kActivityDate)) {
    layout::PutText(activity, records::activity::kActivityDate, forms::DateText(forms::Today()));
  }
  if (IsBlank(activity, records::activity::kActivityDate)) {
    selection::Tell(step.attended, kMessageNoActivityDate);
    return selection::kStepStopped;
  }
  AddActivity run(step, activity);
  return run.Run();
}

}  // namespace ov::tasks
