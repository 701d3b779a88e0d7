#include "external/file_locks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace ov::external {

namespace {

constexpr int kLockTries = 10;
int lock_pause_ms = 1000;

bool SetLock(int fd, short type, off_t length, int command) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = length;
  while (fcntl(fd, command, &lock) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

bool LockFirstByte(int fd) {
  for (int attempt = 0; attempt < kLockTries; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(lock_pause_ms));
    if (SetLock(fd, F_WRLCK, 1, F_OFD_SETLK)) return true;
  }
  return false;
}

void UnlockFirstByte(int fd) { (void)SetLock(fd, F_UNLCK, 1, F_OFD_SETLK); }

bool LockWholeFile(int fd) { return SetLock(fd, F_WRLCK, 0, F_OFD_SETLK); }

bool WriteLockedElsewhere(int fd) {
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  if (fcntl(fd, F_OFD_GETLK, &lock) != 0) return false;
  return lock.l_type != F_UNLCK;
}

void TEST_SetLockPause(int milliseconds) { lock_pause_ms = milliseconds; }

}  // namespace ov::external
