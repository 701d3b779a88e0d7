// Where the restart records of the tasks a user runs are kept (selection/task_records.h gives their
// layout: 200 bytes, key task id + "RS"):
//
//   one workstation (users 1)   P7.DAT of the definitions directory, as they always were
//   shared use (users > 1)      the user's own record file, user id (trailing blanks removed)
//                               + "P7.RST" in the definitions directory beside the selection
//                               file, key 12 bytes, records of 200; made when first written
//
// so that users who run one task at the same time never find, answer for or delete each
// other's records, and a task running at another workstation is never taken for an
// interrupted one. A user who may not write there (a user who may only read the
// installation's files) keeps the record in memory for the run: the task runs, and if it is
// cut short it is not offered for resuming.

#ifndef OV_TASKS_RESTART_FILE_H_
#define OV_TASKS_RESTART_FILE_H_

#include <string>
#include <string_view>

#include "platform/coding.h"
#include "store/record_manager.h"

namespace ov::tasks {

// The path of the user's own restart file in shared use.
std::string RestartFilePath();

class RestartFile {
 public:
  // `p7` is the runner's handle of P7.DAT, read at each use (the runner opens the file again
  // after writing a fresh record). In shared use the user's own file is opened when it exists.
  explicit RestartFile(const store::Handle& p7);
  ~RestartFile();  // closes the user's own file
  RestartFile(const RestartFile&) = delete;
  RestartFile& operator=(const RestartFile&) = delete;

  // The handle the restart records are written through; 0 while they are kept in memory
  // (the steps then write nothing).
  store::Handle handle() const;

  // Reads the task's restart record: 0, or 4 when there is none (also in memory or before
  // the user's own file exists). Failures go to the file-error screen.
  store::Status Read(std::string_view id, ByteSpan restart);
  // Writes the record ("write"), making the user's own file when it is missing. Refused
  // because the user may not write there (status 46, or a file the user may not make): the
  // records are kept in memory from then on, without a word. Other failures go to the
  // file-error screen.
  void Write(std::string_view id, ConstByteSpan restart);
  // Deletes the task's record ("delete"); nothing when there is none or in memory.
  void Delete(std::string_view id);

 private:
  // Opens the user's own file, making it when missing (`make`); false when it is not there
  // or the user may not make it (then kept in memory when `make`).
  bool OpenOwn(bool make);

  const store::Handle& p7_;
  store::Handle own_ = 0;  // the user's own file, open; 0 when not (yet)
  bool in_memory_ = false;
};

}  // namespace ov::tasks

#endif  // OV_TASKS_RESTART_FILE_H_
