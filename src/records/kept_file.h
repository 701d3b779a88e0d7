// The record files a database keeps beside P1.DAT for what the system does on its own
// behalf (TRASH.DAT, HISTORY.DAT). A database made before them lacks them: the first user
// who needs one makes it, one process at a time, so that two users never make it twice and
// lose what the first wrote.

#ifndef OV_RECORDS_KEPT_FILE_H_
#define OV_RECORDS_KEPT_FILE_H_

#include <string>

#include "store/scoped_file.h"

namespace ov::records {

// An exclusive lock of a host file (created when missing), held until destruction; other
// processes that take it wait. ok() is false when the file cannot be opened or locked.
class HostFileLock {
 public:
  explicit HostFileLock(const std::string& host_path);
  ~HostFileLock();
  HostFileLock(const HostFileLock&) = delete;
  HostFileLock& operator=(const HostFileLock&) = delete;
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

struct KeptFileSpec {
  const char* name;  // in the database directory
  int key_length;    // key 0 at byte 2
  int record_length;
  int fixed_length;
};

// The DOS path of the kept file in the session's database directory.
std::string KeptFilePath(const KeptFileSpec& spec);
// The host path of the lock that keeps other processes out while a kept file is made (and
// while its users do work that must not interleave): the file's host path + ".LOK".
std::string KeptFileLockPath(const KeptFileSpec& spec);

// Opens the kept file into `file` in normal mode, making it first when it is missing.
// Returns the open's status (0 or kAlreadyOpen when open), else the failure.
store::Status OpenKeptFile(const KeptFileSpec& spec, store::ScopedFile* file);

}  // namespace ov::records

#endif  // OV_RECORDS_KEPT_FILE_H_
