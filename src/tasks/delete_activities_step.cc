#include "tasks/delete_activities_step.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "activities/activity_files.h"
#include "activities/follow_up_rules.h"
#include "criteria/ask_dates.h"
#include "criteria/compile.h"
#include "criteria/criteria_block.h"
#include "criteria/matcher.h"
#include "dictionary/field_pointers.h"
#include "forms/dates.h"
#include "forms/formats.h"
#include "records/activity_record.h"
#include "records/contact_record.h"
#include "selection/batch_progress.h"
#include "selection/batch_step.h"
#include "session/session.h"
#include "settings/access_rules.h"
#include "tasks/task_messages.h"
#include "tasks/update_step.h"
#include "trash/trash.h"
#include "ui/screen_writer.h"

namespace ov::tasks {
namespace {

constexpr int kContactsPerGroup = 100;

class DeleteActivities : public selection::BatchStep {
 public:
  DeleteActivities(const selection::StepContext& step, criteria::CriteriaMatcher matcher)
      : selection::BatchStep(step, {.shows_interrupt = false, .group_size = kContactsPerGroup}),
        matcher_(std::move(matcher)),
        activity_(std::make_unique<records::ActivityWorkingForm>(records::EmptyActivity())) {
    fields_ = dictionary::BuildFieldPointers(*step.contacts, contact(), *activity_);
  }

 private:
  // The trash takes the group's activities in one transaction of its own, committed first.
  void BeginGroup() override {
    store::ReportIfFailed("open TRASH.DAT", 0, bin_.Open());
    store::ReportIfFailed("write TRASH.DAT", bin_.handle(), store::BeginBulk(bin_.handle()));
  }

  // The trash first; then the contacts: their summaries never count activities that are
  // gone.
  void CommitGroup(int contacts, const std::string& last) override {
    store::ReportIfFailed("write TRASH.DAT", bin_.handle(),
                          selection::EndBulkIfBegun(bin_.handle()));
    store::ReportIfFailed("write", files().p1, selection::EndBulkIfBegun(files().p1));
    store::ReportIfFailed("delete", files().p4, selection::EndBulkIfBegun(files().p4));
    if (contacts > 0) {
      selection::SetProgressKey(step().restart, last);
      selection::WriteRestart(step().restarts, step().header, step().restart);
    }
  }

  void Finish() override { ui::ClearRect(4, 1, 20, 78); }

  void DoContact(const std::string&) override {
    const std::string number = layout::GetRaw(contact(), records::contact::kNumber);
    ShowContact();

    const criteria::FieldSource source{step().contacts, &fields_};
    matcher_.TestContact(source, nullptr);
    // Which activities go, and the latest of those that stay.
    std::vector<std::string> doomed;
    std::string latest_date, latest_code;
    activities::FollowUpChoice follow_up(TheSession().follow_up_rule,
                                         forms::DateText(forms::Today()));
    std::vector<Byte> stored(records::kActivityStoredMax);
    const store::Handle p4 = files().p4;
    (void)store::Start(p4, 0, number);
    while (store::ReportFileError("read", p4, store::ReadNext(p4, stored)) == 0) {
      if (layout::GetRaw(stored, records::activity::kContactNumber) != number) break;
      *activity_ = records::FromStoredForm(stored);
      const std::string date = layout::GetText(*activity_, records::activity::kActivityDate);
      if (matcher_.TestActivity(source, *activity_)) {
        doomed.push_back(activities::ActivityKey(stored));
        char shown[24];
        std::snprintf(shown, sizeof shown, " %s",
                      forms::FormatDate(layout::Bytes(ConstByteSpan(*activity_),
                                                      records::activity::kActivityDate))
                          .c_str());
        ui::WriteTextAt(14, 20, TheSession().colours.highlight, shown);
      } else {
        follow_up.Add(stored);
        if (date.find_first_not_of(' ') != std::string::npos && date >= latest_date) {
          latest_date = date;
          latest_code = layout::GetText(*activity_, records::activity::kActivityCode);
        }
      }
    }
    *activity_ = records::EmptyActivity();
    if (doomed.empty()) return;
    const bool locked = store::LockRecord(files().p1, number) == 0;
    // The summary goes onto the contact as stored now, not the walk's older copy.
    const bool fresh = store::ReadRecord(files().p1, number, contact()) == 0;
    if (fresh && settings::MayChange(contact(), records::contact::kOwnerCode)) {
      latest_date.resize(records::contact::kLatestActivityDate.width, ' ');
      latest_code.resize(records::contact::kLatestActivityCode.width, ' ');
      layout::PutText(contact(), records::contact::kLatestActivityDate, latest_date);
      layout::PutText(contact(), records::contact::kLatestActivityCode, latest_code);
      if (const std::optional<std::string> next = follow_up.Result()) {
        PutText(ByteSpan(contact()).subspan(records::contact::kFollowUpDate.offset, next->size()),
                *next);
      }
      const store::Status status = store::WriteRecord(files().p1, number, contact());
      if (status != store::kRecordInUse) store::ReportIfFailed("write", files().p1, status);
    }
    if (locked) (void)store::UnlockRecord(files().p1, number);
    // Each kept in the trash first, the contact's as one entry.
    trash::Deletion deletion(contact(), &bin_);
    for (const std::string& key : doomed) {
      if (store::ReadRecord(p4, key, stored) != 0) continue;  // gone meanwhile
      store::ReportIfFailed("write TRASH.DAT", 0, deletion.KeepActivity(stored));
      const store::Status status = store::DeleteRecord(p4, key);
      if (status != store::kKeyNotFound) store::ReportIfFailed("delete", p4, status);
    }
  }

  trash::Bin bin_;
  criteria::CriteriaMatcher matcher_;
  std::unique_ptr<records::ActivityWorkingForm> activity_;
  dictionary::FieldPointers fields_;
};

}  // namespace

int PerformDeleteActivities(const selection::StepContext& step) {
  std::vector<Byte> block(criteria::kCriteriaBlockSize, 0);
  if (step.detail.size() > kActivityCriteriaOffset) {
    const std::size_t n = std::min(block.size(), step.detail.size() - kActivityCriteriaOffset);
    std::copy_n(step.detail.begin() + kActivityCriteriaOffset, n, block.begin());
  }
  criteria::Criteria c = criteria::DecodeCriteria(block, {});
  std::string compiled;
  if (criteria::IsBlankExpression(c)) return selection::kStepDone;  // no criteria delete nothing
  if (!criteria::CompileCriteria(c.expression, &compiled)) return selection::kStepDone;
  if (!criteria::AskCriteriaDates(c, compiled, *step.contacts, nullptr,
                                  criteria::kDeleteActivitiesIf, step.attended)) {
    return selection::kStepStopped;
  }
  DeleteActivities run(step, criteria::CriteriaMatcher(c, compiled));
  return run.Run();
}

}  // namespace ov::tasks
