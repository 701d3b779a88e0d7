#include "records/kept_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/path.h"
#include "platform/dos/path_text.h"
#include "session/session.h"

namespace ov::records {

HostFileLock::HostFileLock(const std::string& host_path) {
  fd_ = ::open(host_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  // Another user's lock file of a shared directory may be read-only to this one: flock
  // locks through a read-only descriptor all the same.
  if (fd_ < 0) fd_ = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return;
  int result;
  do {
    result = ::flock(fd_, LOCK_EX);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

HostFileLock::~HostFileLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::string KeptFilePath(const KeptFileSpec& spec) {
  return dos::JoinPath(TheSession().database_dir, spec.name);
}

std::string KeptFileLockPath(const KeptFileSpec& spec) {
  return dos::HostPath(KeptFilePath(spec)) + ".LOK";
}

store::Status OpenKeptFile(const KeptFileSpec& spec, store::ScopedFile* file) {
  store::Status status = file->Open(KeptFilePath(spec), store::kOpenNormal);
  if (status != store::kFileNotFound) return status;
  const HostFileLock lock(KeptFileLockPath(spec));
  if (!lock.ok()) return store::kAccessDenied;
  // Another process may have made it while this one waited.
  status = file->Open(KeptFilePath(spec), store::kOpenNormal);
  if (status != store::kFileNotFound) return status;
  status =
      store::CreateFile(KeptFilePath(spec), spec.key_length, spec.record_length, spec.fixed_length);
  if (status != 0) return status;
  return file->Open(KeptFilePath(spec), store::kOpenNormal);
}

}  // namespace ov::records
