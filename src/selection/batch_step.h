// The skeleton of a batch step over the task's contacts (UPDATE, ACTIVITY, DELETE, DELETE ACT,
// and every later step that works through the selection): its caption, the database files,
// the walk in groups (group_walk.h), each group one transaction with its progress kept in
// the restart record (batch_progress.h), the contact shown as it is done, and the counts
// told at the end. A step derives from BatchStep, says what it does with one contact, and
// registers one function that runs it:
//
//   class Export : public BatchStep {
//     void DoContact(const std::string&) override { ...; ShowContact(); }
//   };
//   int PerformExport(const StepContext& step) { return Export(step, {...}).Run(); }

#ifndef OV_SELECTION_BATCH_STEP_H_
#define OV_SELECTION_BATCH_STEP_H_

#include <memory>
#include <string>

#include "records/contact_record.h"
#include "records/database_files.h"
#include "selection/batch_progress.h"
#include "selection/contact_walk.h"
#include "selection/group_walk.h"
#include "selection/step_context.h"
#include "ui/progress_pace.h"

namespace ov::selection {

class BatchStep {
 public:
  struct Setup {
    int caption = 0;                // message shown at row 10 while the step runs; 0: none
    bool shows_interrupt = true;    // message 197 ("a key interrupts") at row 19
    int group_size = 0;             // contacts in one group at most
    bool groups_activities = true;  // P4.DAT's writes join each group's transaction
    // The walk's selection entries are deleted with their contacts (DeleteEntries); the walk
    // then starts from the first entry left, not after the restart record's progress key.
    bool deletes_entries = false;
  };

  BatchStep(const StepContext& step, const Setup& setup);
  virtual ~BatchStep();
  BatchStep(const BatchStep&) = delete;
  BatchStep& operator=(const BatchStep&) = delete;

  // Clears rows 10 to 20 and shows the caption; opens P1.DAT and P4.DAT for writing; ends a
  // group a stopped run left pending (Resume); walks the contacts in groups: BeginBulk of the
  // group's files, BeginGroup, DoContact for each, CommitGroup; closes the files; Finish.
  // Returns kStepDone at the end of the walk, kStepStopped when the user stopped it (the
  // abort flag is set then).
  int Run();

 protected:
  // Does the walk's contact, read into contact(); `progress` is its progress key.
  virtual void DoContact(const std::string& progress) = 0;
  // Opens a group, after its transactions began.
  virtual void BeginGroup() {}
  // Ends a group of `entries` contacts (0 when the walk or a key came first), `last` the
  // progress key of its last entry. By default the guarded commit: with entries, the pending
  // group (pending(), its probe set by DoContact) is written to the restart record first, then
  // P4.DAT (when it takes part) and P1.DAT are committed, then the progress key moves to
  // `last` and the pending mark is cleared; without, the transactions just end.
  virtual void CommitGroup(int entries, const std::string& last);
  // Whether the pending group a stopped run left was committed, asked of its probe. A group
  // committed is passed over (Recommitted is called for each of its contacts first), one not
  // committed is done again. By default: not committed.
  virtual bool WasCommitted(const PendingGroup& group);
  // Brings a contact of a group found committed up to date; contact() holds it. Within one
  // transaction of P1.DAT.
  virtual void Recommitted() {}
  // After the walk, the files closed: tells what was left undone.
  virtual void Finish() {}

  const StepContext& step() const { return step_; }
  const records::DatabaseFiles& files() const { return files_.handles(); }
  records::ContactRecord& contact() { return *contact_; }
  ContactWalk& walk() { return *walk_; }
  PendingGroup& pending() { return pending_; }
  // Counts a group being committed and returns its number, from 1: the crash tests' group
  // numbers (TEST_KillInCommit).
  int CountGroup() { return ++groups_; }
  // Shows the record number and company name of contact() at row 12, column 10: at a pace
  // (ui/progress_pace.h), and always after each group's commit, so that the screen shows
  // where the step is whenever it stops or asks.
  void ShowContact();

 private:
  void Resume();
  void ShowProgress();

  const StepContext& step_;
  const Setup setup_;
  records::OpenDatabaseFiles files_;
  std::unique_ptr<records::ContactRecord> contact_;
  std::unique_ptr<ContactWalk> walk_;
  PendingGroup pending_;
  int groups_ = 0;
  std::string shown_;  // the line of the contact shown last
  ui::ProgressPace pace_;
};

}  // namespace ov::selection

#endif  // OV_SELECTION_BATCH_STEP_H_
