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

Status RecordLock::Conflicts(short type, off_t offset, bool* conflict, int* os_error) {
  *conflict = false;
  if (fd_ < 0) {
    int error = 0;
    Status status = OpenFile(/*create=*/false, &error);
    if (status != kOk) {
      if (error == ENOENT) return kOk;
      *os_error = error;
      return status;
    }
  }
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = offset;
  lock.l_len = 1;
  lock.l_pid = 0;  // required for open-file-description locks
  int rc;
  do {
    rc = fcntl(fd_, F_OFD_GETLK, &lock);
  } while (rc < 0 && errno == EINTR);
  if (rc < 0) {
    *os_error = errno;
    return kIoError;
  }
  *conflict = lock.l_type != F_UNLCK;
  return kOk;
}

Status RecordLock::HeldElsewhere(Position position, bool* held, int* os_error) {
  return Conflicts(F_RDLCK, position, held, os_error);
}

Status RecordLock::MarkWriting(int* os_error) {
  Status status = Take(F_RDLCK, 0, os_error);
  // Only a record's lock is exclusive: nothing keeps out a shared lock on byte 0.
  return status == kRecordInUse ? kIoError : status;
}

void RecordLock::UnmarkWriting() {
  if (fd_ >= 0) SetLock(F_UNLCK, 0);
}

Status RecordLock::WritingMarked(bool* marked, int* os_error) {
  return Conflicts(F_WRLCK, 0, marked, os_error);
}

}  // namespace ov::recman
