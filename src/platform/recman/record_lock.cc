#include "platform/recman/record_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/regular_file.h"
#include "platform/recman/file_mode.h"

namespace ov::recman {

RecordLock::~RecordLock() {
  if (fd_ >= 0) close(fd_);
}

Status RecordLock::OpenFile(bool create, int* os_error) {
  if (fd_ >= 0) return kOk;
  do {
    fd_ = create ? OpenBeside(record_path_, path_) : dos::OpenRegularFile(path_, O_RDWR);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ >= 0) return kOk;
  *os_error = create && errno == ENOENT ? EACCES : errno;
  return *os_error == EACCES || *os_error == EPERM ? kAccessDenied : kIoError;
}

int RecordLock::SetLock(short type, off_t start, off_t length) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  lock.l_pid = 0;  // required for open-file-description locks
  int rc;
  do {
    rc = fcntl(fd_, F_OFD_SETLK, &lock);
  } while (rc < 0 && errno == EINTR);
  return rc < 0 ? errno : 0;
}

Status RecordLock::Take(short type, Position position, int* os_error) {
  Status status = OpenFile(/*create=*/true, os_error);
  if (status != kOk) return status;
  int error = SetLock(type, position);
  if (error == 0) return kOk;
  if (error == EAGAIN || error == EACCES) return kRecordInUse;
  *os_error = error;
  return kIoError;
}

Status RecordLock::Lock(Position position, int* os_error) {
  return Take(F_WRLCK, position, os_error);
}

void RecordLock::Unlock(Position position) {
  if (fd_ >= 0) SetLock(F_UNLCK, position);
}

void RecordLock::UnlockAllBut(Position keep) {
  if (fd_ < 0) return;
  if (keep == 0) {
    SetLock(F_UNLCK, 0, 0);
    return;
  }
  SetLock(F_UNLCK, 0, keep);
  SetLock(F_UNLCK, off_t{keep} + 1, 0);
}

Status RecordLock::LockIfFree(Position position, bool* taken, int* os_error) {
  *taken = false;
  if (fd_ < 0) {
    int error = 0;
    Status status = OpenFile(/*create=*/false, &error);
    if (status != kOk) {
      if (error == ENOENT) return kOk;
      *os_error = error;
      return status;
    }
  }
  // A shared lock: it keeps a holder out while it lasts, but not another process finding out.
  Status status = Take(F_RDLCK, position, os_error);
  *taken = status == kOk;
  return status;
}

}  // namespace ov::recman
