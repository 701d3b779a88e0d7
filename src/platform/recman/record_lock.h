// Single-record locks shared between processes: an open-file-description lock (F_OFD_SETLK)
// on the byte at offset <position> of a lock file beside the record file ("<path>.lck").
// The SQLite file itself is never locked this way: a second descriptor on it, once closed,
// would drop SQLite's own POSIX locks.
//
// Every RecordLock opens the lock file itself, so two RecordLocks conflict even inside one
// process, and the kernel releases their locks when the process ends. The lock file is made
// as the files beside a record file are (file_mode.h): Create makes it, and a process that may
// not write the record file never does.

#ifndef OV_PLATFORM_RECMAN_RECORD_LOCK_H_
#define OV_PLATFORM_RECMAN_RECORD_LOCK_H_

#include <sys/types.h>

#include <string>

#include "platform/recman/engine.h"

namespace ov::recman {

class RecordLock {
 public:
  explicit RecordLock(std::string record_path)
      : record_path_(std::move(record_path)), path_(record_path_ + ".lck") {}
  ~RecordLock();  // closing the lock file releases every lock taken through it
  RecordLock(const RecordLock&) = delete;
  RecordLock& operator=(const RecordLock&) = delete;

  // Takes the lock on position without waiting: 0, kRecordInUse when another RecordLock
  // holds it, kAccessDenied when the lock file may not be opened, or is missing and may not
  // be made by this process, kIoError when it cannot be opened or locked (errno in
  // *os_error).
  // Taking a lock this RecordLock already holds succeeds.
  Status Lock(Position position, int* os_error);
  // Releases a lock taken through this RecordLock; nothing when it holds none there.
  void Unlock(Position position);
  // Whether another RecordLock holds position, found out without taking anything. No lock
  // file yet means no lock anywhere, and nothing is created.
  Status HeldElsewhere(Position position, bool* held, int* os_error);

  // The writing mark: a shared lock on byte 0, which no record uses, that a writer takes
  // before it finds out whether a record is locked elsewhere and keeps until its change is
  // committed, so that whoever locks the record meanwhile sees that a write may be under way.
  // Marking makes the lock file as Lock does.
  Status MarkWriting(int* os_error);
  void UnmarkWriting();
  // Whether another RecordLock holds the writing mark.
  Status WritingMarked(bool* marked, int* os_error);

 private:
  Status OpenFile(bool create, int* os_error);
  Status Take(short type, Position position, int* os_error);
  // Whether another RecordLock holds a lock at offset that keeps out a lock of type.
  Status Conflicts(short type, off_t offset, bool* conflict, int* os_error);
  // Sets the lock type on length bytes from start (0: to the end of the file): 0 or errno.
  int SetLock(short type, off_t start, off_t length = 1);

  std::string record_path_;
  std::string path_;
  int fd_ = -1;
};

}  // namespace ov::recman

#endif  // OV_PLATFORM_RECMAN_RECORD_LOCK_H_
