#include "tasks/delete_step.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "activities/activity_store.h"
#include "records/contact_record.h"
#include "records/database_files.h"
#include "session/session.h"
#include "settings/access_rules.h"
#include "tasks/batch_progress.h"
#include "tasks/contact_walk.h"
#include "tasks/group_walk.h"
#include "tasks/task_messages.h"
#include "tasks/update_step.h"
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
    const console::KeyCode key = Upper(ui::GetKey());
    if (key == 'Y') break;
    if (key == 'N' || key == console::kKeyEsc) return false;
  }
  ui::ClearRect(19, 1, 20, 78);
  return true;
}

class Delete {
 public:
  explicit Delete(const StepContext& step)
      : step_(step), contact_(std::make_unique<records::ContactRecord>()) {}

  int Run() {
    messages::ShowMessageAt(19, 10, TheSession().colours.label, kMessageAnyKeyInterrupts);
    (void)files_.Open(records::DatabaseFile::kP1, store::kOpenNormal);
    (void)files_.Open(records::DatabaseFile::kP4, store::kOpenNormal);
    ContactWalk walk(files_.handles().p1, step_.selection_path, step_.header, true);
    walk.Start("");
    std::vector<std::string> deleted;
    const int result = WalkInGroups(walk, *contact_,
                                    {kContactsPerGroup,
                                     [&] {
                                       deleted.clear();
                                       (void)store::BeginBulk(files_.handles().p1);
                                       (void)store::BeginBulk(files_.handles().p4);
                                     },
                                     [&](const std::string& progress) {
                                       if (DeleteContact()) deleted.push_back(progress);
                                     },
                                     [&](int, const std::string&) { Commit(walk, deleted); }});
    files_.Close();
    if (refused_ > 0) Tell(step_.attended, kMessageNotDeletedNotYours, {refused_});
    if (in_use_ > 0) Tell(step_.attended, kMessageNotDeletedInUse, {in_use_});
    return result;
  }

 private:
  // Deletes the walk's contact and its activities; false when the user may not change it or
  // another workstation keeps it.
  bool DeleteContact() {
    const std::string number = layout::GetRaw(*contact_, records::contact::kNumber);
    if (!settings::MayChange(*contact_, records::contact::kOwnerCode)) {
      ++refused_;
      return false;
    }
    if (store::LockRecord(files_.handles().p1, number) != 0) {
      ++in_use_;
      return false;
    }
    char line[48];
    std::snprintf(line, sizeof line, "%10.10s %30.30s", number.c_str(),
                  layout::GetRaw(*contact_, records::contact::kCompanyName).c_str());
    ui::WriteTextAt(12, 10, TheSession().colours.highlight, line);
    (void)activities::DeleteActivitiesOf(files_.handles(), number);
    const store::Status status = store::DeleteRecord(files_.handles().p1, number);
    if (status != store::kKeyNotFound)
      store::ReportFileError("delete", files_.handles().p1, status);
    (void)store::UnlockRecord(files_.handles().p1, number);
    return true;
  }

  // The activities first, then the contacts, then their selection entries: a stop between
  // any two leaves contacts to delete again, never activities or entries without them.
  void Commit(ContactWalk& walk, const std::vector<std::string>& deleted) {
    store::ReportFileError("delete", files_.handles().p4, EndBulkIfBegun(files_.handles().p4));
    ++groups_;
    TEST_KillInCommit("activities", groups_);
    store::ReportFileError("delete", files_.handles().p1, EndBulkIfBegun(files_.handles().p1));
    if (deleted.empty() || walk.selection() == 0) return;
    (void)store::BeginBulk(walk.selection());
    walk.DeleteEntries(deleted);
    store::ReportFileError("delete", walk.selection(), EndBulkIfBegun(walk.selection()));
  }

  const StepContext& step_;
  std::unique_ptr<records::ContactRecord> contact_;
  records::OpenDatabaseFiles files_;
  long in_use_ = 0, refused_ = 0;
  int groups_ = 0;
};

}  // namespace

int PerformDelete(const StepContext& step) {
  Session& s = TheSession();
  if (s.access_level % 20 == kAccessKeepsContacts) return kStepDone;
  ui::ClearRect(10, 1, 20, 78);
  messages::ShowMessageAt(10, 10, s.colours.label, kMessageDeleting);
  if (step.attended && !Confirmed()) return kStepDone;
  Delete run(step);
  return run.Run();
}

}  // namespace ov::tasks
