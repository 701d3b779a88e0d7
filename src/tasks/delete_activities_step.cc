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
#include "records/database_files.h"
#include "session/session.h"
#include "settings/access_rules.h"
#include "tasks/batch_progress.h"
#include "tasks/contact_walk.h"
#include "tasks/group_walk.h"
#include "tasks/task_messages.h"
#include "tasks/update_step.h"
#include "ui/screen_writer.h"

namespace ov::tasks {
namespace {

constexpr int kContactsPerGroup = 100;

class DeleteActivities {
 public:
  DeleteActivities(const StepContext& step, criteria::Matcher matcher)
      : step_(step),
        matcher_(std::move(matcher)),
        contact_(std::make_unique<records::ContactRecord>()),
        activity_(std::make_unique<records::ActivityWorkingForm>(records::EmptyActivity())) {
    fields_ = dictionary::BuildFieldPointers(*step.contacts, *contact_, *activity_);
  }

  int Run() {
    (void)files_.Open(records::DatabaseFile::kP1, store::kOpenNormal);
    (void)files_.Open(records::DatabaseFile::kP4, store::kOpenNormal);
    ContactWalk walk(files_.handles().p1, step_.selection_path, step_.header);
    walk.Start(ProgressKey(step_.restart));
    ui::ClearRect(10, 1, 20, 78);
    const int result =
        WalkInGroups(walk, *contact_,
                     {kContactsPerGroup,
                      [&] {
                        (void)store::BeginBulk(files_.handles().p1);
                        (void)store::BeginBulk(files_.handles().p4);
                      },
                      [&](const std::string&) { DoContact(); },
                      [&](int entries, const std::string& last) { Commit(entries, last); }});
    files_.Close();
    ui::ClearRect(4, 1, 20, 78);
    return result;
  }

 private:
  // The contacts first: their summaries never count activities that are gone.
  void Commit(int contacts, const std::string& last) {
    store::ReportFileError("write", files_.handles().p1, EndBulkIfBegun(files_.handles().p1));
    store::ReportFileError("delete", files_.handles().p4, EndBulkIfBegun(files_.handles().p4));
    if (contacts > 0) {
      SetProgressKey(step_.restart, last);
      WriteRestart(step_.p7, step_.header, step_.restart);
    }
  }

  void DoContact() {
    const std::string number = layout::GetRaw(*contact_, records::contact::kNumber);
    char line[48];
    std::snprintf(line, sizeof line, "%10.10s %30.30s", number.c_str(),
                  layout::GetRaw(*contact_, records::contact::kCompanyName).c_str());
    ui::WriteTextAt(12, 10, TheSession().colours.highlight, line);

    const criteria::FieldSource contact{step_.contacts, &fields_};
    matcher_.TestContact(contact, nullptr);
    // Which activities go, and the latest of those that stay.
    std::vector<std::string> doomed;
    std::string latest_date, latest_code;
    activities::FollowUpChoice follow_up(TheSession().follow_up_rule,
                                         forms::DateText(forms::Today()));
    std::vector<Byte> stored(records::kActivityStoredMax);
    const store::Handle p4 = files_.handles().p4;
    (void)store::Start(p4, 0, number);
    while (store::ReportFileError("read", p4, store::ReadNext(p4, stored)) == 0) {
      if (layout::GetRaw(stored, records::activity::kContactNumber) != number) break;
      *activity_ = records::FromStoredForm(stored);
      const std::string date = layout::GetText(*activity_, records::activity::kActivityDate);
      if (matcher_.TestActivity(contact, *activity_)) {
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
    const bool locked = store::LockRecord(files_.handles().p1, number) == 0;
    // The summary goes onto the contact as stored now, not the walk's older copy.
    const bool fresh = store::ReadRecord(files_.handles().p1, number, *contact_) == 0;
    if (fresh && settings::MayChange(*contact_, records::contact::kOwnerCode)) {
      latest_date.resize(records::contact::kLatestActivityDate.width, ' ');
      latest_code.resize(records::contact::kLatestActivityCode.width, ' ');
      layout::PutText(*contact_, records::contact::kLatestActivityDate, latest_date);
      layout::PutText(*contact_, records::contact::kLatestActivityCode, latest_code);
      if (const std::optional<std::string> next = follow_up.Result()) {
        PutText(ByteSpan(*contact_).subspan(records::contact::kFollowUpDate.offset, next->size()),
                *next);
      }
      const store::Status status = store::WriteRecord(files_.handles().p1, number, *contact_);
      if (status != store::kRecordInUse)
        store::ReportFileError("write", files_.handles().p1, status);
    }
    if (locked) (void)store::UnlockRecord(files_.handles().p1, number);
    for (const std::string& key : doomed) {
      const store::Status status = store::DeleteRecord(p4, key);
      if (status != store::kKeyNotFound) store::ReportFileError("delete", p4, status);
    }
  }

  const StepContext& step_;
  criteria::Matcher matcher_;
  std::unique_ptr<records::ContactRecord> contact_;
  std::unique_ptr<records::ActivityWorkingForm> activity_;
  dictionary::FieldPointers fields_;
  records::OpenDatabaseFiles files_;
};

}  // namespace

int PerformDeleteActivities(const StepContext& step) {
  std::vector<Byte> block(criteria::kCriteriaBlockSize, 0);
  if (step.detail.size() > kActivityCriteriaOffset) {
    const std::size_t n = std::min(block.size(), step.detail.size() - kActivityCriteriaOffset);
    std::copy_n(step.detail.begin() + kActivityCriteriaOffset, n, block.begin());
  }
  criteria::Criteria c = criteria::DecodeCriteria(block, {});
  std::string compiled;
  if (criteria::IsBlankExpression(c)) return kStepDone;  // no criteria delete nothing
  if (!criteria::CompileCriteria(c.expression, &compiled)) return kStepDone;
  if (!criteria::AskCriteriaDates(c, compiled, *step.contacts, nullptr,
                                  criteria::kDeleteActivitiesIf, step.attended)) {
    return kStepStopped;
  }
  DeleteActivities run(step, criteria::Matcher(c, compiled));
  return run.Run();
}

}  // namespace ov::tasks
