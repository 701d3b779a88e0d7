// The database files a selection or a batch step works on, opened for the one call and
// closed again: P1.DAT and P2.DAT of the database directory, P4.DAT of the activity
// directory. Open failures go to the file-error screen.

#ifndef OV_TASKS_STEP_FILES_H_
#define OV_TASKS_STEP_FILES_H_

#include "store/record_manager.h"

namespace ov::tasks {

class StepFiles {
 public:
  StepFiles() = default;
  StepFiles(const StepFiles&) = delete;
  StepFiles& operator=(const StepFiles&) = delete;
  ~StepFiles() { Close(); }

  // P1.DAT and P4.DAT, read-only.
  void OpenForReading();
  // P1.DAT and P4.DAT for writing.
  void OpenForWriting();
  // P2.DAT, read-only.
  void OpenCompanies();
  // Closes what is open (a file that was open before is closed too: these files belong to
  // the step while it runs).
  void Close();

  store::Handle p1() const { return p1_; }
  store::Handle p2() const { return p2_; }
  store::Handle p4() const { return p4_; }

 private:
  store::Handle p1_ = 0, p2_ = 0, p4_ = 0;
};

}  // namespace ov::tasks

#endif  // OV_TASKS_STEP_FILES_H_
