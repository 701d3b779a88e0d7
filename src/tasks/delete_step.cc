#include "tasks/delete_step.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "activities/activity_store.h"
#include "records/contact_record.h"
#include "selection/batch_progress.h"
#include "selection/batch_step.h"
#include "session/session.h"
#include "settings/access_rules.h"
#include "tasks/task_messages.h"
#include "tasks/update_step.h"
#include "trash/trash.h"
#include "ui/keyboard.h"
#include "ui/screen_writer.h"

namespace ov::tasks {
namespace {

constexpr int kAccessKeepsContacts = 8;
// Contacts deleted in one transaction of each file.
constexpr int kContactsPerGroup = 100;

// Message 199 at row 19 (from column 2: it is long): true for Y, false for N or Esc.
bool Confirmed() {
  messages::ShowMessageAt(19, 2, TheSession().colours.label, kMessageDeleteAll);
  for (;;) {
    const console::KeyCode key = selection::Upper(ui::GetKey());
    if (key == 'Y') break;
    if (key == 'N' || key == console::kKeyEsc) return false;
  }
  ui::ClearRect(19, 1, 20, 78);
  return true;
}

class Delete : public selection::BatchStep {
 public:
  explicit Delete(const selection::StepContext& step)
      : selection::BatchStep(step, {.caption = kMessageDeleting,
                                    .group_size = kContactsPerGroup,
                                    .deletes_entries = true}) {}

 private:
  // The trash takes the group's contacts in one transaction of its own, committed first.
  void BeginGroup() override {
    deleted_.clear();
    store::ReportIfFailed("open TRASH.DAT", 0, bin_.Open());
    store::ReportIfFailed("write TRASH.DAT", bin_.handle(), store::BeginBulk(bin_.handle()));
  }

  void DoContact(const std::string& progress) override {
    if (DeleteContact()) deleted_.push_back(progress);
  }

  // Deletes the walk's contact and its activities; false when the user may not change it or
  // another workstation keeps it.
  bool DeleteContact() {
    const std::string number = layout::GetRaw(contact(), records::contact::kNumber);
    if (!settings::MayChange(contact(), records::contact::kOwnerCode)) {
      ++refused_;
      return false;
    }
    if (store::LockRecord(files().p1, number) != 0) {
      ++in_use_;
      return false;
    }
    ShowContact();
    // Kept in the trash first: the contact as stored now, then each activity as it goes.
    if (store::ReadRecord(files().p1, number, contact()) != 0) {
      (void)store::UnlockRecord(files().p1, number);
      return false;
    }
    trash::Deletion deletion(contact(), &bin_);
    if (store::ReportFileError("write TRASH.DAT", 0, deletion.KeepContact(contact())) != 0) {
      (void)store::UnlockRecord(files().p1, number);
      return false;
    }
    (void)activities::DeleteActivitiesOf(files(), number, &deletion);
    const store::Status status = store::DeleteRecord(files().p1, number);
    if (status != store::kKeyNotFound) store::ReportIfFailed("delete", files().p1, status);
    (void)store::UnlockRecord(files().p1, number);
    return true;
  }

  // The trash first, then the activities, then the contacts, then their selection entries: a
  // stop between any two leaves contacts to delete again, never activities or entries
  // without them, nor anything deleted that the trash lacks.
  void CommitGroup(int, const std::string&) override {
    store::ReportIfFailed("write TRASH.DAT", bin_.handle(),
                          selection::EndBulkIfBegun(bin_.handle()));
    store::ReportIfFailed("delete", files().p4, selection::EndBulkIfBegun(files().p4));
    selection::TEST_KillInCommit("activities", CountGroup());
    store::ReportIfFailed("delete", files().p1, selection::EndBulkIfBegun(files().p1));
    if (deleted_.empty() || walk().selection() == 0) return;
    (void)store::BeginBulk(walk().selection());
    walk().DeleteEntries(deleted_);
    store::ReportIfFailed("delete", walk().selection(),
                          selection::EndBulkIfBegun(walk().selection()));
  }

  void Finish() override {
    if (refused_ > 0) selection::Tell(step().attended, kMessageNotDeletedNotYours, {refused_});
    if (in_use_ > 0) selection::Tell(step().attended, kMessageNotDeletedInUse, {in_use_});
  }

  trash::Bin bin_;
  std::vector<std::string> deleted_;
  long in_use_ = 0, refused_ = 0;
};

}  // namespace

int PerformDelete(const selection::StepContext& step) {
  Session& s = TheSession();
  if (s.access_level % 20 == kAccessKeepsContacts) return selection::kStepDone;
  ui::ClearRect(10, 1, 20, 78);
  messages::ShowMessageAt(10, 10, s.colours.label, kMessageDeleting);
  if (step.attended && !Confirmed()) return selection::kStepDone;
  Delete run(step);
  return run.Run();
}

}  // namespace ov::tasks
